#include "pitch/candidates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "pitch/parabolic_peak.h"

namespace talvoro {

namespace {

using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));

// Whether any of v[0 .. 7] lies above `clip`, as two vector comparisons.
bool anyAbove(const float* v, float clip) {
  Float4 low, high;
  std::memcpy(&low, v, sizeof low);
  std::memcpy(&high, v + 4, sizeof high);
  const Mask4 above = (low > clip) | (high > clip);
  return (above[0] | above[1] | above[2] | above[3]) != 0;
}

}  // namespace

void pickPeaks(const CorrelationRecord& record, PeakList& peaks, int lagCount, float threshold) {
  const float clip = threshold * record.bestValue;
  const float* v = record.values.data();
  const int end = lagCount - 2;
  int count = 0;
  for (int i = 1; i < end && count < peaks.capacity;) {
    // Most values lie below the clip: eight of them at a time are passed over.
    const int stop = std::min(i + 8, end);
    if (stop - i == 8 && !anyAbove(v + i, clip)) {
      i = stop;
      continue;
    }
    for (; i < stop && count < peaks.capacity; ++i) {
      const float q = v[i];
      if (q > clip && q >= v[i + 1] && q >= v[i - 1]) {
        peaks.values[count] = q;
        peaks.lags[count] = i + record.lagOrigin;
        ++count;
      }
    }
  }
  peaks.count = count;
}

void limitCandidates(PeakList& peaks, int candidateLimit) {
  if (peaks.count < candidateLimit) return;
  // Each pass bubbles the largest remaining value up to index k, so a limit of 20 needs only 19
  // passes. A list that returned above is still in lag order, so callers cannot count on
  // decreasing values.
  for (int k = 0; k <= candidateLimit - 2; ++k) {
    for (int j = peaks.count - 1; j >= k + 1; --j) {
      if (peaks.values[j - 1] < peaks.values[j]) {
        std::swap(peaks.values[j - 1], peaks.values[j]);
        std::swap(peaks.lags[j - 1], peaks.lags[j]);
      }
    }
  }
  peaks.count = candidateLimit - 1;
}

CorrelationResult findCandidates(TrackerMessages& messages, Correlator& correlator,
                                 const float* block, const float* decimated, int frame,
                                 const FrameGeometry& geometry, CorrelationRecord& record,
                                 PeakList& peaks, const F0Params& params) {
  const int d = geometry.decimation;
  const int w = geometry.window;
  // Scaled so that the penalty reaches lagPenalty at a lag of lagCount samples.
  const float perLag = params.lagPenalty / static_cast<float>(geometry.lagCount);
  CorrelationResult result;

  // Coarse pass on the decimated block.
  const int decCount = geometry.lagCount / d + 1;
  const int decFirst = std::max(geometry.minLag / d, 1);
  const int decSize = w / d + 1;
  const int decStart = (frame * geometry.step) / d;
  correlator.crossf(messages, decimated + decStart, decSize, decFirst, decCount, result,
                    record.values.data());
  record.bestLag = static_cast<std::int16_t>(result.bestLag);
  record.bestValue = result.bestValue;
  record.refLevel = std::sqrt(result.energy / static_cast<float>(w));
  record.lagOrigin = static_cast<std::int16_t>(decFirst);
  pickPeaks(record, peaks, decCount, params.candidateThreshold);

  // Interpolate the coarse peaks to full-rate lags.
  for (int c = 0; c < peaks.count; ++c) {
    // pickPeaks starts at index 1, so the left neighbour y[0] exists; y[1] is the peak itself.
    const float* y = record.values.data() + (peaks.lags[c] - decFirst - 1);
    const ParabolicPeak p = parabolicPeak(y[0], y[1], y[2]);
    // With d = 4, a peak at decimated lag 12 and offset 0.25 becomes 48 + int(1.5) = 49.
    const int lag = peaks.lags[c] * d + static_cast<int>(p.offset * static_cast<float>(d) + 0.5f);
    peaks.lags[c] = lag;
    peaks.values[c] = p.value * (1.0f - static_cast<float>(lag) * perLag);
  }
  limitCandidates(peaks, params.candidateLimit);

  // Fine pass around them on the full-rate block.
  correlator.crossfi(messages, block + frame * geometry.step, w, geometry.minLag, geometry.lagCount,
                     7, result, record.values.data(), peaks.lags.data(), peaks.count);
  record.bestLag = static_cast<std::int16_t>(result.bestLag);
  record.bestValue = result.bestValue;
  record.refLevel = std::sqrt(result.energy / static_cast<float>(w));
  record.lagOrigin = static_cast<std::int16_t>(geometry.minLag);
  pickPeaks(record, peaks, geometry.lagCount, params.candidateThreshold);
  limitCandidates(peaks, params.candidateLimit);
  return result;
}

}  // namespace talvoro
