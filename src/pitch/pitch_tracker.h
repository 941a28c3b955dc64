#pragma once
// The pitch tracker's outside face: construct, optionally set the F0 limits,
// run once on a SignalBuffer, read the result, destroy.
//
// Every tracker owns all of its scratch storage, so trackers on different
// threads (each with its own Host) analyse at the same time without sharing
// anything. One tracker serves one thread at a time.

#include <cstdint>

#include "pitch/dp_tracker.h"
#include "pitch/f0_params.h"
#include "pitch/signal_buffer.h"
#include "pitch/signal_kernels.h"
#include "pitch/tracker_output.h"
#include "platform/host.h"

namespace talvoro {

class PitchTracker {
 public:
  PitchTracker() : PitchTracker(vectorKernels()) {}
  // A tracker whose inner loops are `kernels` (which must outlive it).
  explicit PitchTracker(const SignalKernels& kernels) : kernels_(&kernels), dp_(kernels) {}

  // Analyses the signal; shows the progress notice and every failure through
  // `host`. True on success, when `output` holds `output.count` frames.
  bool run(Host& host, const SignalBuffer& signal);

  F0Params params;
  TrackerOutput output;

 private:
  bool init_out_params(std::int32_t n);
  int get_f0(Host& host);
  bool checkParams(double rate) const;
  static std::int32_t copySamples(const SignalBuffer& signal, std::int32_t first, float* dest,
                                  std::int32_t count);
  bool appendFrames(const EmittedFrames& frames);

  const SignalKernels* kernels_;
  DpTracker dp_;
  const SignalBuffer* input_ = nullptr;
  bool progressOpen_ = false;
};

}  // namespace talvoro
