#include "pitch/octave_measures.h"

#include <algorithm>
#include <cmath>

#include "pitch/octave_kernels.h"
#include "pitch/parabolic_peak.h"

namespace talvoro {
namespace {

// r at the lags one climb reads. The run round(P) − 1 .. round(P) + 1 comes
// from the frame's pass; the lags beyond it are summed a few at a time in
// the direction the climb goes, since a climb that takes one step mostly
// takes more, and one pass over several lags costs about what one lag does.
class LagCorrelations {
 public:
  // `products` and `firstEnergy`: the frame pass's sums of the run from
  // start − 1; lowest and highest bound the lags the climb may read.
  LagCorrelations(const float* ref, int w, double referenceEnergy, int start, const float* products,
                  float firstEnergy, int lowest, int highest)
      : ref_(ref),
        w_(w),
        referenceEnergy_(referenceEnergy),
        start_(start),
        lowest_(lowest),
        highest_(highest) {
    // The run's energy slides one sample a lag.
    const float* lagged = ref + start - 1;
    runEnergy_ = firstEnergy;
    for (int i = 0; i < 3; ++i) {
      if (i > 0) slide(lagged, i);
      run_[i] = normalised(products[i], runEnergy_);
    }
  }

  float at(int lag) {
    if (lag >= start_ - 1 && lag <= start_ + 1) return run_[lag - start_ + 1];
    if (lag > start_) {
      if (lag < batchFirst_ || lag >= batchFirst_ + batchCount_) {
        sumBatch(lag, std::min(octaveLagSumsMost, highest_ - lag + 1));
      }
    } else if (lag < batchFirst_ || lag >= batchFirst_ + batchCount_) {
      const int first = std::max(lag - (octaveLagSumsMost - 1), lowest_);
      sumBatch(first, lag - first + 1);
    }
    const int i = lag - batchFirst_;
    if (lag == start_ + 2) {
      // The last lag of the run: its energy slides on from the run's.
      if (!runEnded_) slide(ref_ + start_ - 1, 3);
      runEnded_ = true;
      return normalised(batchProducts_[i], runEnergy_);
    }
    return normalised(batchProducts_[i], batchEnergies_[i]);
  }

 private:
  void slide(const float* lagged, int i) {
    const double leaving = lagged[i - 1];
    const double entering = lagged[i - 1 + w_];
    runEnergy_ += entering * entering - leaving * leaving;
  }

  float normalised(float product, double energy) const {
    const double norm = referenceEnergy_ * energy;
    return norm > 0.0 ? static_cast<float>(product / std::sqrt(norm)) : 0.0f;
  }

  void sumBatch(int first, int count) {
    batchFirst_ = first;
    batchCount_ = count;
    octaveLagSums(ref_, w_, first, count, batchProducts_, batchEnergies_);
  }

  const float* ref_;
  int w_;
  double referenceEnergy_;
  int start_;
  int lowest_;
  int highest_;
  double runEnergy_ = 0.0;
  bool runEnded_ = false;  // runEnergy_ has slid to the run's last lag
  float run_[3] = {};
  int batchFirst_ = 0;
  int batchCount_ = 0;
  float batchProducts_[octaveLagSumsMost] = {};
  float batchEnergies_[octaveLagSumsMost] = {};
};

int periodicityStart(double period) { return std::max(static_cast<int>(std::lround(period)), 2); }

float periodicity(LagCorrelations& r, int start, int reach) {
  const int climb = reach - 1;
  int lag = start;
  float before = r.at(start - 1);
  float here = r.at(start);
  float after = r.at(start + 1);
  // A signal that does not correlate at all near P does not repeat after P;
  // how far below 0 it stays is of no interest.
  if (std::max({before, here, after}) <= 0.0f) return std::max({before, here, after});
  // Climb towards the larger neighbour while it is larger.
  while (after > here && lag + 1 <= start + climb) {
    ++lag;
    before = here;
    here = after;
    after = r.at(lag + 1);
  }
  while (before > here && lag - 1 >= std::max(start - climb, 2)) {
    --lag;
    after = here;
    here = before;
    before = r.at(lag - 1);
  }
  if (before > here || after > here) return here;  // no peak within reach
  return std::min(parabolicPeak(before, here, after).value, 1.0f);
}

}  // namespace

int periodicityReach(double period) { return 2 + static_cast<int>(period / 50.0); }

OctavePeriodicities octavePeriodicities(const float* ref, int w, double period) {
  const double periods[3] = {0.5 * period, period, 2.0 * period};
  int starts[3];
  int firstLags[3];
  for (int g = 0; g < 3; ++g) {
    starts[g] = periodicityStart(periods[g]);
    firstLags[g] = starts[g] - 1;
  }
  const OctaveFrameSums sums = octaveFrameSums(ref, w, firstLags);
  float values[3];
  for (int g = 0; g < 3; ++g) {
    const int reach = periodicityReach(periods[g]);
    LagCorrelations r(ref, w, sums.referenceEnergy, starts[g], sums.products[g],
                      sums.firstEnergy[g], std::max(starts[g] - (reach - 1), 2) - 1,
                      starts[g] + reach);
    values[g] = periodicity(r, starts[g], reach);
  }
  return {values[0], values[1], values[2]};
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
