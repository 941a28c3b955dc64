#include "pitch/octave_measures.h"

#include <algorithm>
#include <cmath>

#include "pitch/parabolic_peak.h"

namespace talvoro {

float lagCorrelation(const std::vector<float>& x, int c, int w, int lag) {
  const int a = c - (w + lag) / 2;
  const float* first = x.data() + a;
  const float* second = first + lag;
  double cross = 0.0;
  double energyFirst = 0.0;
  double energySecond = 0.0;
  for (int j = 0; j < w; ++j) {
    cross += static_cast<double>(first[j]) * second[j];
    energyFirst += static_cast<double>(first[j]) * first[j];
    energySecond += static_cast<double>(second[j]) * second[j];
  }
  const double norm = energyFirst * energySecond;
  if (!(norm > 0.0)) return 0.0f;
  return static_cast<float>(cross / std::sqrt(norm));
}

float periodicity(const std::vector<float>& x, int c, int w, double period) {
  const int centreLag = static_cast<int>(std::lround(period));
  const int reach = 1 + static_cast<int>(period / 50.0);
  const int low = std::max(centreLag - reach, 2);
  const int high = centreLag + reach;
  if (high < low) return 0.0f;
  int bestLag = low;
  float best = -2.0f;
  for (int lag = low; lag <= high; ++lag) {
    const float r = lagCorrelation(x, c, w, lag);
    if (r > best) {
      best = r;
      bestLag = lag;
    }
  }
  const float before = lagCorrelation(x, c, w, bestLag - 1);
  const float after = lagCorrelation(x, c, w, bestLag + 1);
  if (before > best || after > best) return best;  // the peak lies outside the range
  return std::min(parabolicPeak(before, best, after).value, 1.0f);
}

float oddShare(float periodicityAtPeriod, float periodicityAtHalf) {
  if (!(periodicityAtPeriod > 0.0f)) return 0.0f;
  const float share = (periodicityAtPeriod - periodicityAtHalf) / (2.0f * periodicityAtPeriod);
  return std::clamp(share, 0.0f, 1.0f);
}

}  // namespace talvoro
