#include "transcription/sound_cues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvoro {

std::vector<float> frameLevels(const ProposalSignal& signal, std::int32_t frameCount) {
  if (!signal.usable() || frameCount <= 0) return {};
  constexpr double windowSeconds = 0.025;
  const auto total = static_cast<std::ptrdiff_t>(signal.samples.size());
  const auto half = std::max<std::ptrdiff_t>(
      1, std::lround(0.5 * windowSeconds * static_cast<double>(signal.sampleRate)));
  // Running sums of squares in double: one pass over the samples, each window
  // a difference of two sums.
  std::vector<double> sums(static_cast<std::size_t>(total) + 1, 0.0);
  for (std::ptrdiff_t j = 0; j < total; ++j) {
    const double x = signal.samples[static_cast<std::size_t>(j)];
    sums[static_cast<std::size_t>(j) + 1] = sums[static_cast<std::size_t>(j)] + x * x;
  }
  std::vector<float> levels(static_cast<std::size_t>(frameCount), 0.0f);
  for (std::int32_t k = 0; k < frameCount; ++k) {
    const auto centre = static_cast<std::ptrdiff_t>(std::lround(k * signal.frameSamples));
    const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(centre - half, 0, total);
    const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(centre + half, 0, total);
    if (to <= from) continue;
    const double energy =
        std::max(0.0, sums[static_cast<std::size_t>(to)] - sums[static_cast<std::size_t>(from)]);
    levels[static_cast<std::size_t>(k)] =
        static_cast<float>(10.0 * std::log10(1.0 + energy / static_cast<double>(to - from)));
  }
  return levels;
}

std::vector<float> levelRise(std::span<const float> levels) {
  std::vector<float> rise(levels.size(), 0.0f);
  for (std::size_t k = 1; k + 1 < levels.size(); ++k) rise[k] = levels[k + 1] - levels[k - 1];
  return rise;
}

double dipWobble(std::span<const double> v, std::ptrdiff_t i, std::ptrdiff_t near,
                 std::ptrdiff_t far) {
  const auto n = static_cast<std::ptrdiff_t>(v.size());
  double wobble = std::numeric_limits<double>::infinity();
  for (const int side : {-1, 1}) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (std::ptrdiff_t d = near; d <= far; ++d) {
      const std::ptrdiff_t j = i + side * d;
      if (j < 0 || j >= n) continue;
      low = std::min(low, v[static_cast<std::size_t>(j)]);
      high = std::max(high, v[static_cast<std::size_t>(j)]);
    }
    if (high >= low) wobble = std::min(wobble, high - low);
  }
  return std::isfinite(wobble) ? wobble : 0.0;
}

}  // namespace talvoro
