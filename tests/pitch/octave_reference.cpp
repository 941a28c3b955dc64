#include "octave_reference.h"

#include <algorithm>
#include <cmath>

#include "pitch/octave_measures.h"
#include "pitch/parabolic_peak.h"

namespace talvoro::testing {
namespace {

struct Reference {
  const float* start = nullptr;
  int length = 0;
  double energy = 0.0;
};

// r at the lags first .. first + count − 1: the products of one kernel
// call, the first lagged energy summed afresh and slid on.
void lagCorrelations(const SignalKernels& kernels, const Reference& reference, int first, int count,
                     float* out) {
  const int w = reference.length;
  const float* lagged = reference.start + first;
  kernels.correlateLags(reference.start, lagged, w, count, out);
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

}  // namespace

float referencePeriodicity(const SignalKernels& kernels, const float* ref, int w, double period) {
  const Reference reference{ref, w, kernels.dotProduct(ref, ref, w)};
  const int start = std::max(static_cast<int>(std::lround(period)), 2);
  const int climb = periodicityReach(period) - 1;
  const auto r = [&](int lag) {
    float value = 0.0f;
    lagCorrelations(kernels, reference, lag, 1, &value);
    return value;
  };
  float first[4];
  lagCorrelations(kernels, reference, start - 1, 4, first);
  int lag = start;
  float before = first[0];
  float here = first[1];
  float after = first[2];
  if (std::max({before, here, after}) <= 0.0f) return std::max({before, here, after});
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
  if (before > here || after > here) return here;
  return std::min(parabolicPeak(before, here, after).value, 1.0f);
}

}  // namespace talvoro::testing
