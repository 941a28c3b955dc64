#pragma once
// The signal-only analysis of a recording's blocks, in order or spread over a
// WorkerPool. Either way the blocks' frames reach the caller one block at a
// time, in order, on the calling thread, with the same bits.
//
// Over a pool the blocks are cut into short runs of consecutive blocks (an
// OrderedRuns queue); each worker analyses whole runs with its own
// BlockAnalyser, carrying over the memories of the block before a run it did
// not walk itself, and the caller takes each block as soon as it is analysed;
// the first run the caller analyses itself while the workers wake.
// Over a signal still being written (a SignalFill), each block's samples are
// asked for just before they are read, so that the analysis of the first
// blocks goes on while the later ones are written.
// At most eight runs per worker wait for the caller, so that a worker that
// falls behind holds the others up only late, and the memory stays bounded by
// the pool, not by the recording.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pitch/block_analyser.h"
#include "pitch/block_frames.h"
#include "pitch/f0_params.h"
#include "pitch/signal_buffer.h"
#include "pitch/signal_fill.h"
#include "pitch/signal_kernels.h"
#include "pitch/tracker_settings.h"
#include "platform/ordered_runs.h"
#include "platform/worker_pool.h"

namespace talvoro {

// One block of the recording: `size` samples from `position`, read as zeros
// past the signal's capacity.
struct BlockSpan {
  std::int32_t position = 0;
  std::int32_t size = 0;
  bool last = false;
  double fractionDone = 0.0;  // of the whole analysis once this block is tracked
};

// The blocks of the analysed range [first, first + total): `blockLength`
// samples each (fewer at the end), stepping `blockStep`; the last one is the
// first that is short or reaches the end. False when memory runs out.
bool planBlocks(std::int32_t first, std::int32_t total, std::int32_t capacity, int blockLength,
                int blockStep, std::vector<BlockSpan>& blocks);

// Receives each block's frames; false stops the analysis.
using BlockConsumer = std::function<bool(const BlockFrames& frames, const BlockSpan& span)>;

class BlockPipeline {
 public:
  explicit BlockPipeline(const SignalKernels& kernels) : kernels_(&kernels) {}

  // False when the analysis was stopped by `consume` or memory ran out
  // before any block (the consumer then has seen no frames). With a `fill`
  // the samples of each block are asked of it before they are read; a block
  // whose samples it cannot give fails its signal step.
  bool run(const F0Params& params, const TrackerSettings& settings, const SignalBuffer& signal,
           const std::vector<BlockSpan>& blocks, WorkerPool* pool, SignalFill* fill,
           const BlockConsumer& consume);

 private:
  struct Worker;

  // Blocks in one run of the pool: short, as carrying over costs a little.
  static int blocksPerRun(int blockCount, int workerCount, int carried);
  bool runInOrder(const SignalBuffer& signal, const std::vector<BlockSpan>& blocks,
                  const BlockConsumer& consume);
  bool runOnPool(const SignalBuffer& signal, const std::vector<BlockSpan>& blocks, WorkerPool& pool,
                 const BlockConsumer& consume);
  // Analyses the run's blocks into `frames`, telling `queue` of each one.
  void analyseRun(Worker& worker, const ItemRun& run, const SignalBuffer& signal,
                  const std::vector<BlockSpan>& blocks, OrderedRuns& queue,
                  std::vector<BlockFrames>& frames) const;

  const SignalKernels* kernels_;
  F0Params params_;
  TrackerSettings settings_;
  int sampleRate_ = 0;
  SignalFill* fill_ = nullptr;
};

}  // namespace talvoro
