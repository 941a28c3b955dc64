#pragma once
// The signal-only work of one block: decimation, stationarity, and the
// correlation and candidate step of every frame, into BlockFrames.
//
// The decimator and the stationarity carry state from block to block. An
// analyser that starts in the middle of a recording first carries over the
// blocks before its first one (carryOver), which rebuilds that state exactly
// from their samples and the spectra of their last frames; it then gives the
// same bits as one analyser that walked every block.

#include <vector>

#include "pitch/block_frames.h"
#include "pitch/candidates.h"
#include "pitch/correlation.h"
#include "pitch/decimator.h"
#include "pitch/f0_params.h"
#include "pitch/signal_kernels.h"
#include "pitch/stationarity.h"
#include "pitch/tracker_settings.h"

namespace talvoro {

class BlockAnalyser {
 public:
  explicit BlockAnalyser(const SignalKernels& kernels);

  // Sizes the scratch for a run; false when memory runs out.
  bool prepare(const F0Params& params, const TrackerSettings& settings, int sampleRate);
  // Analyses a block of `blockLength` samples; the next block starts
  // `blockStep` samples later.
  void analyse(const float* block, int blockLength, int blockStep, double rate, bool firstBlock,
               bool lastBlock, BlockFrames& frames);
  // Advances the carried state over a block that is not the last one without
  // finding its candidates: mostly without its signal step either, only
  // the spectra its last frames leave in memory.
  void carryOver(const float* block, int blockLength, int blockStep, double rate, bool firstBlock);
  // Blocks to carry over before analysing a block in the middle of a recording.
  int carryOverBlocks() const;
  void release();

 private:
  bool signalStep(TrackerMessages& messages, const float* block, int blockLength, int blockStep,
                  double rate, bool firstBlock, bool lastBlock, int frames, const float*& decimated,
                  const StationarityTrack*& track);
  void addCandidates(BlockFrames& frames, int frame, float bestValue, double rate);

  Correlator correlator_;
  Decimator decimator_;
  StationarityAnalyser stationarity_;
  F0Params params_;
  TrackerSettings settings_;
  FrameGeometry geometry_;
  CorrelationRecord record_;
  PeakList peaks_;
  TrackerMessages messages_;
  int sampleRate_ = 0;
};

}  // namespace talvoro
