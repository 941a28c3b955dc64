#include "pitch/correlation.h"

#include <algorithm>
#include <cmath>

#include "pitch/scratch_storage.h"

namespace talvoro {

// The mean comes from the first n values but is subtracted from all count values, so a lagged
// window may keep an offset of its own. centred_ grows when needed and does not shrink.
bool Correlator::removeMean(const float* data, int n, int count) {
  if (static_cast<int>(centred_.size()) < count &&
      !tryResize(centred_, static_cast<std::size_t>(count))) {
    return false;
  }
  const float mean = n > 0 ? kernels_->sum(data, n) / static_cast<float>(n) : 0.0f;
  float* x = centred_.data();
  for (int j = 0; j < count; ++j) x[j] = data[j] - mean;
  return true;
}

void Correlator::crossf(TrackerMessages& messages, const float* data, int n, int s, int m,
                        CorrelationResult& result, float* values) {
  if (!removeMean(data, n, n + s + m)) {
    messages.push_back(
        trackerMessage(MessageKind::trackerCrossfMemory, {}, CaptionKind::trackerRoutine));
    return;
  }
  const float* x = centred_.data();
  const float refEnergy = kernels_->dotProduct(x, x, n);
  result.energy = refEnergy;
  if (!(refEnergy > 0.0f)) {
    result.bestLag = 0;
    result.bestValue = 0.0f;
    std::fill(values, values + m, 0.0f);
    return;
  }
  if (!tryResize(products_, static_cast<std::size_t>(m))) {
    messages.push_back(
        trackerMessage(MessageKind::trackerCrossfMemory, {}, CaptionKind::trackerRoutine));
    return;
  }
  kernels_->correlateLags(x, x + s, n, m, products_.data());

  double e = 0.0;
  for (int j = 0; j < n; ++j) e += x[s + j] * x[s + j];
  float best = 0.0f;
  int bestLag = -1;
  for (int i = 0; i < m; ++i) {
    const float v = static_cast<float>(products_[i] / std::sqrt(e * refEnergy));
    values[i] = v;
    e = e - x[s + i] * x[s + i] + x[s + i + n] * x[s + i + n];
    if (e < 1.0) e = 1.0;
    if (v > best) {
      best = v;
      bestLag = s + i;
    }
  }
  result.bestLag = bestLag;
  result.bestValue = best;
}

void Correlator::crossfi(TrackerMessages& messages, const float* data, int n, int s0, int m0,
                         int width, CorrelationResult& result, float* values, const int* lags,
                         int lagListCount) {
  if (!removeMean(data, n, n + s0 + m0) || !tryResize(products_, static_cast<std::size_t>(m0)) ||
      !tryResize(done_, static_cast<std::size_t>(m0))) {
    messages.push_back(trackerMessage(MessageKind::trackerCrossfiMemory));
    return;
  }
  std::fill(values, values + m0, 0.0f);
  const float* x = centred_.data();
  const float refEnergy = kernels_->dotProduct(x, x, n);
  result.energy = refEnergy;
  if (!(refEnergy > 0.0f)) {
    result.bestLag = 0;
    result.bestValue = 0.0f;
    return;
  }
  std::fill(done_.begin(), done_.begin() + m0, std::uint8_t{0});
  const int lastLag = s0 + m0 - 1;
  float best = 0.0f;
  int bestLag = -1;
  for (int c = 0; c < lagListCount; ++c) {
    const int start = std::max(lags[c] - width / 2, s0);
    const int end = std::min(start + width - 1, lastLag);
    if (start > end) continue;

    // Inner products of lags not yet seen in this frame, in runs.
    for (int lag = start; lag <= end;) {
      if (done_[lag - s0] != 0) {
        ++lag;
        continue;
      }
      int runEnd = lag;
      while (runEnd + 1 <= end && done_[runEnd + 1 - s0] == 0) ++runEnd;
      kernels_->correlateLags(x, x + lag, n, runEnd - lag + 1, products_.data() + (lag - s0));
      std::fill(done_.begin() + (lag - s0), done_.begin() + (runEnd - s0 + 1), std::uint8_t{1});
      lag = runEnd + 1;
    }

    float e = kernels_->dotProduct(x + start, x + start, n);
    for (int lag = start; lag <= end; ++lag) {
      if (e < 1.0f) e = 1.0f;
      const float v = products_[lag - s0] / std::sqrt(e * refEnergy + 10000.0f);
      values[lag - s0] = v;
      e = e - x[lag] * x[lag] + x[lag + n] * x[lag + n];
      if (v > best) {
        best = v;
        bestLag = lag;
      }
    }
  }
  result.bestLag = bestLag;
  result.bestValue = best;
}

}  // namespace talvoro
