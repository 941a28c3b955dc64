#pragma once
// The streaming low-pass decimator of the coarse correlation pass.
//
// do_fir filters one block with the symmetric filter of 2H − 1 taps given by
// its H half-coefficients and keeps every D-th output: output m is centred on
// input m·D and is Σ full[j] · ext[m·D + j], where ext is the carried state
// (the H − 1 inputs before the block start) followed by the block. The stored
// value is the sum ± 0.5 (away from zero, still fractional). On the last block
// (flag bit 2) (inputCount − outputCount·D) / D more outputs follow with zeros
// in place of the inputs past outputCount·D + H. Otherwise the H − 1 inputs
// before `advance` become the state for the next block.
//
// One Decimator belongs to one tracker; its filter, state and output buffer
// live from the first block of a run to the next run's first block. Every size
// follows from the filter, so any sample rate fits.

#include <vector>

#include "pitch/signal_kernels.h"
#include "pitch/tracker_messages.h"

namespace talvoro {

inline constexpr int firStartsSignal = 1;
inline constexpr int firEndsSignal = 2;

class Decimator {
 public:
  explicit Decimator(const SignalKernels& kernels) : kernels_(&kernels) {}

  void do_fir(TrackerMessages& messages, const float* in, int inputCount, float* out,
              int& outputCount, int advance, int halfLength, const float* half, bool invert,
              int factor, int flags);

  bool downsamp(TrackerMessages& messages, const float* in, float* out, int inputCount,
                int& outputCount, int advance, int factor, int halfLength, const float* half,
                int flags);

  // Takes up the signal at a block in its middle: the filter and buffer the
  // first block would set up (unless a block of this run set them up), and
  // the carried inputs a block of `inputCount` inputs at `in` leaves for the
  // block `advance` inputs on (what downsample of that block carries),
  // without filtering it. False after a message.
  bool carryState(TrackerMessages& messages, const float* in, int inputCount, int advance,
                  double rate, int factor);

  // The decimated block, written from the start of the tracker's buffer, or
  // null after a message.
  const float* downsample(TrackerMessages& messages, const float* in, int inputCount, int advance,
                          double rate, int& outputCount, int factor, bool firstBlock,
                          bool lastBlock);

 private:
  bool designFilter(TrackerMessages& messages, int inputCount, double rate, int factor);
  bool buildTaps(int h, const float* half, bool invert);
  void carryInputs(const float* in, int inputCount, int advance, int h);

  const SignalKernels* kernels_;
  std::vector<float> full_;   // 2H − 1 taps
  std::vector<float> state_;  // H − 1 carried inputs
  std::vector<float> ext_;    // state followed by the block
  std::vector<float> sums_;
  std::vector<float> output_;
  std::vector<float> half_;
  int filterLength_ = 0;
  int halfLength_ = 0;
};

}  // namespace talvoro
