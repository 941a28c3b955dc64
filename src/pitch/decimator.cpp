#include "pitch/decimator.h"

#include <algorithm>
#include <iostream>

#include "pitch/lowpass_design.h"
#include "pitch/scratch_storage.h"

namespace talvoro {

void Decimator::do_fir(TrackerMessages& messages, const float* in, int inputCount, float* out,
                       int& outputCount, int advance, int halfLength, const float* half,
                       bool invert, int factor, int flags) {
  const int h = halfLength;
  const int taps = 2 * h - 1;
  if (h < 1) return;

  // Prepare the filter and the memories.
  if ((flags & firStartsSignal) != 0 || static_cast<int>(full_.size()) != taps) {
    if (!buildTaps(h, half, invert)) {
      messages.push_back(trackerMessage(MessageKind::trackerDoFirMemory));
      outputCount = 0;
      return;
    }
  }
  if (factor <= 1) return;

  // Lay out the state and the block one after the other.
  const int produced = std::max(outputCount, 0);
  const int flush =
      (flags & firEndsSignal) != 0 ? std::max((inputCount - produced * factor) / factor, 0) : 0;
  const int total = produced + flush;
  const int extLength = (total > 0 ? (total - 1) * factor : 0) + taps;
  const int inputsUsed = std::min(inputCount, produced * factor + h);
  if (!tryResize(ext_, static_cast<std::size_t>(std::max(extLength, h - 1 + inputsUsed))) ||
      !tryResize(sums_, static_cast<std::size_t>(total))) {
    messages.push_back(trackerMessage(MessageKind::trackerDoFirMemory));
    outputCount = 0;
    return;
  }
  std::copy(state_.begin(), state_.end(), ext_.begin());
  std::copy(in, in + std::max(inputsUsed, 0), ext_.begin() + (h - 1));
  std::fill(ext_.begin() + (h - 1) + std::max(inputsUsed, 0), ext_.end(), 0.0f);

  // Filter and decimate.
  kernels_->firDecimate(ext_.data(), full_.data(), taps, factor, total, sums_.data());
  for (int m = 0; m < total; ++m) {
    const float s = sums_[m];
    out[m] = s >= 0.0f ? s + 0.5f : s - 0.5f;
  }
  outputCount = total;
  if ((flags & firEndsSignal) != 0) return;

  carryInputs(in, inputCount, advance, h);
}

bool Decimator::buildTaps(int h, const float* half, bool invert) {
  const int taps = 2 * h - 1;
  if (!tryResize(full_, static_cast<std::size_t>(taps)) ||
      !tryAssign(state_, static_cast<std::size_t>(h - 1), 0.0f)) {
    full_.clear();
    return false;
  }
  float sideSum = 0.0f;
  for (int j = 0; j < h - 1; ++j) {
    const float tap = invert ? -half[h - 1 - j] : half[h - 1 - j];
    full_[j] = tap;
    full_[taps - 1 - j] = tap;
    sideSum += half[h - 1 - j];
  }
  full_[h - 1] = invert ? 2.0f * sideSum : half[0];
  return true;
}

// The inputs before the next block's start, which is `advance` inputs on.
void Decimator::carryInputs(const float* in, int inputCount, int advance, int h) {
  for (int j = 0; j < h - 1; ++j) {
    const int index = advance - h + 1 + j;
    state_[j] = index >= 0 && index < inputCount ? in[index] : 0.0f;
  }
}

bool Decimator::downsamp(TrackerMessages& messages, const float* in, float* out, int inputCount,
                         int& outputCount, int advance, int factor, int halfLength,
                         const float* half, int flags) {
  if (in == nullptr || out == nullptr) {
    std::cout << "Bad signal(s) passed to downsamp()\n";
    return false;
  }
  do_fir(messages, in, inputCount, out, outputCount, advance, halfLength, half, false, factor,
         flags);
  return true;
}

const float* Decimator::downsample(TrackerMessages& messages, const float* in, int inputCount,
                                   int advance, double rate, int& outputCount, int factor,
                                   bool firstBlock, bool lastBlock) {
  if (in == nullptr || inputCount <= 0 || factor <= 0 || outputCount == 0) {
    messages.push_back(trackerMessage(MessageKind::trackerDownsampleParameters));
    return nullptr;
  }
  if (factor == 1) return in;

  int flags = 0;
  if (firstBlock || half_.empty()) {
    if (!designFilter(messages, inputCount, rate, factor)) return nullptr;
    flags = firStartsSignal;
  } else {
    flags = lastBlock ? firEndsSignal : 0;
  }

  // Room for the requested outputs, the last block's flush and the margin the
  // coarse pass reads past them.
  const std::size_t needed =
      static_cast<std::size_t>(std::max(outputCount, inputCount / factor)) + 2 * filterLength_;
  if (output_.size() < needed && !tryResize(output_, needed)) {
    messages.push_back(trackerMessage(MessageKind::trackerDownsampProblems));
    return nullptr;
  }
  if (!downsamp(messages, in, output_.data(), inputCount, outputCount, advance, factor, halfLength_,
                half_.data(), flags)) {
    messages.push_back(trackerMessage(MessageKind::trackerDownsampProblems));
    return nullptr;
  }
  return output_.data();
}

bool Decimator::designFilter(TrackerMessages& messages, int inputCount, double rate, int factor) {
  filterLength_ = static_cast<int>(0.005 * rate) | 1;
  if (!tryAssign(output_, static_cast<std::size_t>(inputCount / factor + 2 * filterLength_),
                 0.0f) ||
      !designLowpass(0.5f / static_cast<float>(factor), filterLength_, half_)) {
    messages.push_back(trackerMessage(MessageKind::trackerInterpolationFilter));
    output_.clear();
    half_.clear();
    return false;
  }
  halfLength_ = filterLength_ / 2 + 1;
  return true;
}

bool Decimator::carryState(TrackerMessages& messages, const float* in, int inputCount, int advance,
                           double rate, int factor) {
  if (in == nullptr || inputCount <= 0 || factor <= 0) {
    messages.push_back(trackerMessage(MessageKind::trackerDownsampleParameters));
    return false;
  }
  if (factor == 1) return true;
  // The filter of this run, designed once: later blocks keep it too.
  if (half_.empty() && !designFilter(messages, inputCount, rate, factor)) return false;
  if (static_cast<int>(full_.size()) != 2 * halfLength_ - 1 &&
      !buildTaps(halfLength_, half_.data(), false)) {
    messages.push_back(trackerMessage(MessageKind::trackerDoFirMemory));
    return false;
  }
  carryInputs(in, inputCount, advance, halfLength_);
  return true;
}

}  // namespace talvoro
