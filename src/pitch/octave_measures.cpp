#include "pitch/octave_measures.h"

#include <algorithm>
#include <cmath>

#include "pitch/parabolic_peak.h"

namespace talvoro {

ReferenceWindow referenceWindow(const SignalKernels& kernels, const float* x, int a, int w) {
  ReferenceWindow reference;
  reference.start = x + a;
  reference.length = w;
  reference.energy = kernels.dotProduct(reference.start, reference.start, w);
  return reference;
}

void lagCorrelations(const SignalKernels& kernels, const ReferenceWindow& reference, int first,
                     int count, float* out) {
  const int w = reference.length;
  const float* lagged = reference.start + first;
  kernels.correlateLags(reference.start, lagged, w, count, out);
  // The lagged window's energy slides one sample a lag.
  double energy = kernels.dotProduct(lagged, lagged, w);
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      const double leaving = lagged[i - 1];
      const double entering = lagged[i - 1 + w];
      energy += entering * entering - leaving * leaving;
    }
    const double norm = reference.energy * energy;
    out[i] = norm > 0.0 ? static_cast<float>(out[i] / std::sqrt(norm)) : 0.0f;
  }
}

int periodicityReach(double period) { return 2 + static_cast<int>(period / 50.0); }

float periodicity(const SignalKernels& kernels, const ReferenceWindow& reference, double period) {
  const int start = std::max(static_cast<int>(std::lround(period)), 2);
  const int climb = periodicityReach(period) - 1;
  const auto r = [&](int lag) {
    float value = 0.0f;
    lagCorrelations(kernels, reference, lag, 1, &value);
    return value;
  };
  // r at start − 1, start, start + 1 (and start + 2, which costs nothing more).
  float first[4];
  lagCorrelations(kernels, reference, start - 1, 4, first);
  int lag = start;
  float before = first[0];
  float here = first[1];
  float after = first[2];
  // A signal that does not correlate at all near P does not repeat after P;
  // how far below 0 it stays is of no interest.
  if (std::max({before, here, after}) <= 0.0f) return std::max({before, here, after});
  // Climb towards the larger neighbour while it is larger.
  if (after > here && lag + 1 <= start + climb) {
    ++lag;
    before = here;
    here = after;
    after = first[3];
  }
  while (after > here && lag + 1 <= start + climb) {
    ++lag;
    before = here;
    here = after;
    after = r(lag + 1);
  }
  while (before > here && lag - 1 >= std::max(start - climb, 2)) {
    --lag;
    after = here;
    here = before;
    before = r(lag - 1);
  }
  if (before > here || after > here) return here;  // no peak within reach
  return std::min(parabolicPeak(before, here, after).value, 1.0f);
}

float oddShare(float periodicityAtPeriod, float periodicityAtHalf) {
  if (!(periodicityAtPeriod > 0.0f)) return 0.0f;
  const float share = (periodicityAtPeriod - periodicityAtHalf) / (2.0f * periodicityAtPeriod);
  return std::clamp(share, 0.0f, 1.0f);
}

float repeatRatio(float periodicityAtShorter, float periodicityAtLonger) {
  const float shorter = std::max(1.0f - periodicityAtShorter, 0.0f) + repeatSlack;
  const float longer = std::max(1.0f - periodicityAtLonger, 0.0f) + repeatSlack;
  return shorter / longer;
}

}  // namespace talvoro
