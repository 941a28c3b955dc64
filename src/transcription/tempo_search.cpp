#include "transcription/tempo_search.h"

#include <algorithm>
#include <cmath>

namespace talvoro {
namespace {

constexpr double searchStepBpm = 0.01;  // over 3 minutes at 120 BPM, 0.01 BPM drifts 15 ms
constexpr double smallestExcess = 0.75;
constexpr double smallestZ = 4.0;
constexpr double scanBinSeconds = 0.0005;  // residue bins of the scan over all tempi
constexpr double betterGridZ = 2.33;       // one-sided 1 % level

double sixteenthSeconds(double bpm) { return 15.0 / bpm; }

double chanceShare(double bpm) {
  return std::min(1.0, 2.0 * onsetToleranceSeconds / sixteenthSeconds(bpm));
}

struct GridFit {
  std::size_t count = 0;
  double phase = 0;
};

// The most onsets that one window of ±30 ms around a grid phase holds, with
// the residues taken modulo one sixteenth. `residues` is scratch space.
GridFit bestPhase(const std::vector<double>& onsets, double bpm, std::vector<double>& residues) {
  const double period = sixteenthSeconds(bpm);
  const double width = 2.0 * onsetToleranceSeconds;
  GridFit fit;
  if (onsets.empty()) return fit;
  if (width >= period) return {onsets.size(), 0.0};
  residues.clear();
  for (double t : onsets) {
    double r = std::fmod(t, period);
    if (r < 0) r += period;
    residues.push_back(r);
  }
  std::sort(residues.begin(), residues.end());
  const std::size_t n = residues.size();
  // Two pointers over the residues followed by the same shifted by a period.
  std::size_t last = 0;
  for (std::size_t first = 0; first < n; ++first) {
    if (last < first) last = first;
    auto at = [&](std::size_t i) { return i < n ? residues[i] : residues[i - n] + period; };
    while (last + 1 < first + n && at(last + 1) - residues[first] <= width) ++last;
    const std::size_t count = last - first + 1;
    if (count > fit.count) {
      fit.count = count;
      // The middle of the onsets inside the window.
      fit.phase = std::fmod((residues[first] + at(last)) / 2.0, period);
    }
  }
  return fit;
}

// bestPhase on residues counted into 0.5 ms bins: the scan over all tempi
// needs no sort. The window then covers ±30 ms to within one bin.
std::size_t binnedBestCount(const std::vector<double>& onsets, double bpm, std::vector<int>& bins) {
  const double period = sixteenthSeconds(bpm);
  if (2.0 * onsetToleranceSeconds >= period) return onsets.size();
  const auto binCount = static_cast<std::size_t>(std::ceil(period / scanBinSeconds));
  const auto width =
      static_cast<std::size_t>(std::lround(2.0 * onsetToleranceSeconds / scanBinSeconds)) + 1;
  // The first width - 1 bins repeat after the last, so the window slides
  // around the circle without a modulo.
  bins.assign(binCount + width - 1, 0);
  const double binsPerPeriod = period / scanBinSeconds;
  for (double t : onsets) {
    // The bin of t modulo the period (floor is much cheaper than fmod here).
    const double turns = t / period;
    const double within = std::max(0.0, turns - std::floor(turns));
    const auto bin = std::min(static_cast<std::size_t>(within * binsPerPeriod), binCount - 1);
    ++bins[bin];
  }
  std::copy(bins.begin(), bins.begin() + static_cast<std::ptrdiff_t>(width - 1),
            bins.begin() + static_cast<std::ptrdiff_t>(binCount));
  std::size_t sum = 0;
  for (std::size_t i = 0; i < width; ++i) sum += static_cast<std::size_t>(bins[i]);
  std::size_t best = sum;
  for (std::size_t first = 1; first < binCount; ++first) {
    sum += static_cast<std::size_t>(bins[first + width - 1]);
    sum -= static_cast<std::size_t>(bins[first - 1]);
    best = std::max(best, sum);
  }
  return best;
}

// The tempo whose grid best matches the onsets near the grid of `bpm` and
// `phase`: a straight line through (grid index, onset time).
double refinedTempo(const std::vector<double>& onsets, double bpm, double phase) {
  const double period = sixteenthSeconds(bpm);
  double sumK = 0, sumT = 0, sumKK = 0, sumKT = 0;
  std::size_t used = 0;
  for (double t : onsets) {
    const double k = std::round((t - phase) / period);
    if (std::fabs(t - phase - k * period) > onsetToleranceSeconds) continue;
    sumK += k;
    sumT += t;
    sumKK += k * k;
    sumKT += k * t;
    ++used;
  }
  if (used < 2) return bpm;
  const double m = static_cast<double>(used);
  const double varianceK = sumKK - sumK * sumK / m;
  if (varianceK <= 0) return bpm;
  const double slope = (sumKT - sumK * sumT / m) / varianceK;
  if (!(slope > 0)) return bpm;
  return 15.0 / slope;
}

// Whether `count` of `n` onsets on the grid of `bpm` is clearly more than
// chance would put there (see the header).
bool clearlyAboveChance(std::size_t count, std::size_t n, double bpm) {
  if (n < fewestOnsetsForTempo) return false;
  const auto total = static_cast<double>(n);
  const double p = chanceShare(bpm);
  if (p >= 1.0) return false;
  const double excess = (static_cast<double>(count) / total - p) / (1.0 - p);
  return excess >= smallestExcess && chanceZ(count, n, bpm) >= smallestZ;
}

struct Candidate {
  double bpm = 0;
  GridFit fit;
};

// The best fit near `bpm` (within 1 %): the middle of the scanned tempi that
// hold the most onsets there, refined by least squares when that keeps them.
Candidate fitNear(const std::vector<double>& onsets, const std::vector<std::size_t>& counts,
                  double bpm, std::vector<double>& residues) {
  const auto stepOf = [](double t) {
    return static_cast<std::ptrdiff_t>(std::llround((t - tempoSearchSlowestBpm) / searchStepBpm));
  };
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(counts.size()) - 1;
  const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(stepOf(bpm * 0.99), 0, last);
  const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(stepOf(bpm * 1.01), 0, last);
  std::size_t most = 0;
  for (std::ptrdiff_t s = from; s <= to; ++s) {
    most = std::max(most, counts[static_cast<std::size_t>(s)]);
  }
  std::vector<std::ptrdiff_t> tops;
  for (std::ptrdiff_t s = from; s <= to; ++s) {
    if (counts[static_cast<std::size_t>(s)] == most) tops.push_back(s);
  }
  Candidate candidate;
  candidate.bpm =
      tempoSearchSlowestBpm + static_cast<double>(tops[tops.size() / 2]) * searchStepBpm;
  candidate.fit = bestPhase(onsets, candidate.bpm, residues);
  const double refined = refinedTempo(onsets, candidate.bpm, candidate.fit.phase);
  const double rounded = std::round(refined / searchStepBpm) * searchStepBpm;
  if (rounded >= tempoSearchSlowestBpm && rounded <= tempoSearchFastestBpm) {
    const GridFit refinedFit = bestPhase(onsets, rounded, residues);
    if (refinedFit.count >= candidate.fit.count) candidate = {rounded, refinedFit};
  }
  return candidate;
}

// Whether the grid of the faster tempo holds clearly more onsets than that of
// the slower one: more of the onsets the slower grid leaves out than chance
// would put on the faster grid's extra lines (one-sided, 1 % level).
bool clearlyBetterThan(const Candidate& faster, const Candidate& slower, std::size_t n) {
  if (faster.fit.count <= slower.fit.count) return false;
  const double pSlow = chanceShare(slower.bpm);
  const double pFast = chanceShare(faster.bpm);
  if (pSlow >= 1.0) return false;
  const double q = std::max(0.0, pFast - pSlow) / (1.0 - pSlow);
  const auto left = static_cast<double>(n - slower.fit.count);
  const auto gained = static_cast<double>(faster.fit.count - slower.fit.count);
  if (q <= 0.0) return gained > 0.0;
  if (q >= 1.0) return false;
  return (gained - left * q) / std::sqrt(left * q * (1.0 - q)) >= betterGridZ;
}

// `bpm` as a whole number, or with one decimal, when its grid then holds as
// many onsets; otherwise `bpm` itself.
Candidate plainestTempo(const std::vector<double>& onsets, const Candidate& exact,
                        std::vector<double>& residues) {
  for (double unit : {1.0, 0.1}) {
    const double plain = std::round(exact.bpm / unit) * unit;
    if (plain < tempoSearchSlowestBpm || plain > tempoSearchFastestBpm) continue;
    const GridFit fit = bestPhase(onsets, plain, residues);
    if (fit.count >= exact.fit.count) return {plain, fit};
  }
  return exact;
}

}  // namespace

double chanceZ(std::size_t count, std::size_t n, double bpm) {
  const auto total = static_cast<double>(n);
  const double p = chanceShare(bpm);
  if (p >= 1.0 || n == 0) return -1e9;
  return (static_cast<double>(count) - total * p) / std::sqrt(total * p * (1.0 - p));
}

GridScan clearestGrid(const std::vector<double>& onsetSeconds, std::vector<std::size_t>* counts) {
  const auto steps = static_cast<std::size_t>(
      std::llround((tempoSearchFastestBpm - tempoSearchSlowestBpm) / searchStepBpm));
  std::vector<std::size_t> own;
  std::vector<std::size_t>& scanned = counts != nullptr ? *counts : own;
  scanned.assign(steps + 1, 0);
  std::vector<int> bins;
  GridScan best;
  double bestZ = -1e9;
  for (std::size_t step = 0; step <= steps; ++step) {
    const double bpm = tempoSearchSlowestBpm + static_cast<double>(step) * searchStepBpm;
    scanned[step] = binnedBestCount(onsetSeconds, bpm, bins);
    const double z = chanceZ(scanned[step], onsetSeconds.size(), bpm);
    if (z > bestZ) {
      bestZ = z;
      best = {bpm, scanned[step]};
    }
  }
  return best;
}

std::size_t onsetsOnGrid(const std::vector<double>& onsetSeconds, double bpm,
                         double* phaseSeconds) {
  std::vector<double> residues;
  const GridFit fit = bestPhase(onsetSeconds, bpm, residues);
  if (phaseSeconds != nullptr) *phaseSeconds = fit.phase;
  return fit.count;
}

TempoSearchResult findTempo(const std::vector<double>& onsetSeconds) {
  TempoSearchResult result;
  result.onsets = onsetSeconds.size();
  if (onsetSeconds.empty()) return result;

  std::vector<std::size_t> counts;
  const GridScan clearest = clearestGrid(onsetSeconds, &counts);

  // The chosen tempo's halves and doubles: a grid that no faster one beats
  // clearly fits as well as they do, and among those the one nearest 120 is
  // taken; it is found when its own grid holds clearly more than chance.
  std::vector<double> residues;
  residues.reserve(onsetSeconds.size());
  std::vector<Candidate> family;
  for (double factor : {0.25, 0.5, 1.0, 2.0, 4.0}) {
    const double bpm = clearest.bpm * factor;
    if (factor != 1.0 &&
        (bpm < tempoSearchSlowestBpm * 0.99 || bpm > tempoSearchFastestBpm * 1.01)) {
      continue;
    }
    family.push_back(fitNear(onsetSeconds, counts, bpm, residues));
  }
  const std::size_t n = onsetSeconds.size();
  const Candidate* winner = nullptr;  // the fastest member always qualifies
  for (std::size_t i = 0; i < family.size(); ++i) {
    const Candidate& member = family[i];
    const bool explainsAsWell =
        std::none_of(family.begin() + static_cast<std::ptrdiff_t>(i) + 1, family.end(),
                     [&](const Candidate& faster) { return clearlyBetterThan(faster, member, n); });
    if (explainsAsWell &&
        (winner == nullptr || std::fabs(member.bpm - tempoSearchPreferredBpm) <
                                  std::fabs(winner->bpm - tempoSearchPreferredBpm))) {
      winner = &member;
    }
  }
  result.found = clearlyAboveChance(winner->fit.count, n, winner->bpm);
  const Candidate reported =
      result.found ? plainestTempo(onsetSeconds, *winner, residues) : *winner;
  result.bpm = reported.bpm;
  result.phaseSeconds = reported.fit.phase;
  result.onGrid = reported.fit.count;
  return result;
}

}  // namespace talvoro
