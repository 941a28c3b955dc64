#pragma once
// The pitch tracker's outside face: construct, optionally set the F0 limits,
// run once on a SignalBuffer, read the result, destroy.
//
// Every tracker owns all of its scratch storage, so trackers on different
// threads analyse at the same time without sharing anything. One tracker
// serves one thread at a time.

#include <cstdint>
#include <functional>
#include <vector>

#include "pitch/block_pipeline.h"
#include "pitch/dp_tracker.h"
#include "pitch/f0_params.h"
#include "pitch/signal_buffer.h"
#include "pitch/signal_fill.h"
#include "pitch/signal_kernels.h"
#include "pitch/tracker_messages.h"
#include "pitch/tracker_output.h"
#include "platform/worker_pool.h"

namespace talvoro {

// Called after each block with the fraction of the analysis done, 0 to 1.
using TrackerProgress = std::function<void(double fractionDone)>;

// What a run ended with. `messages` holds every message the run left for the
// user, in order: on failure the cause and then the run's own failure text;
// on success at most warnings (the capped prediction order).
struct TrackerRun {
  bool succeeded = false;
  TrackerMessages messages;
};

class PitchTracker {
 public:
  PitchTracker() : PitchTracker(vectorKernels()) {}
  // A tracker whose inner loops are `kernels` (which must outlive it).
  explicit PitchTracker(const SignalKernels& kernels) : kernels_(&kernels) {}

  // Analyses the signal, reporting progress through `progress` (may be
  // empty) on the calling thread. With a `pool` the signal work of the blocks
  // is spread over its threads; the output is the same. With a `fill` the
  // signal is still being written, and each block's samples are asked of it
  // first (signal_fill.h). On success `output` holds `output.count` frames.
  TrackerRun run(const SignalBuffer& signal, const TrackerProgress& progress = {},
                 WorkerPool* pool = nullptr, SignalFill* fill = nullptr);

  F0Params params;
  TrackerOutput output;

 private:
  bool init_out_params(std::int32_t n);
  int get_f0(TrackerMessages& messages, const TrackerProgress& progress, WorkerPool* pool,
             SignalFill* fill);
  bool checkParams(double rate) const;
  bool appendFrames(const EmittedFrames& frames);

  const SignalKernels* kernels_;
  DpTracker dp_;
  const SignalBuffer* input_ = nullptr;
  bool running_ = false;
};

}  // namespace talvoro
