#include "export/tempo_search.h"

#include <algorithm>
#include <cmath>

#include "export/notes_and_curves.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

constexpr double searchStepBpm = 0.01;  // over 3 minutes at 120 BPM, 0.01 BPM drifts 15 ms
constexpr double equalFitShare = 0.02;
constexpr double smallestExcess = 0.75;
constexpr double smallestZ = 4.0;
constexpr double scanBinSeconds = 0.0005;  // residue bins of the scan over all tempi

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
  const double z = (static_cast<double>(count) - total * p) / std::sqrt(total * p * (1.0 - p));
  const double excess = (static_cast<double>(count) / total - p) / (1.0 - p);
  return excess >= smallestExcess && z >= smallestZ;
}

}  // namespace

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

  const auto steps = static_cast<std::size_t>(
      std::llround((tempoSearchFastestBpm - tempoSearchSlowestBpm) / searchStepBpm));
  auto tempoOf = [](std::size_t step) {
    return tempoSearchSlowestBpm + static_cast<double>(step) * searchStepBpm;
  };
  std::vector<std::size_t> counts(steps + 1);
  std::vector<int> bins;
  std::size_t best = 0;
  for (std::size_t step = 0; step <= steps; ++step) {
    counts[step] = binnedBestCount(onsetSeconds, tempoOf(step), bins);
    best = std::max(best, counts[step]);
  }

  // Runs of neighbouring tempi that fit as well as the best; each run is
  // represented by the middle of its best-fitting tempi. (Preferring a run
  // that is clearly above chance to one nearer 120 would, on short takes, pick
  // tempi that only drift onto the onsets by luck.)
  const auto slack = static_cast<std::size_t>(
      std::floor(equalFitShare * static_cast<double>(onsetSeconds.size())));
  const std::size_t enough = best > slack ? best - slack : 0;
  std::size_t chosen = 0;
  double chosenDistance = 1e9;
  for (std::size_t step = 0; step <= steps;) {
    if (counts[step] < enough) {
      ++step;
      continue;
    }
    std::size_t end = step;
    std::size_t runBest = 0;
    while (end <= steps && counts[end] >= enough) runBest = std::max(runBest, counts[end++]);
    std::vector<std::size_t> tops;
    for (std::size_t s = step; s < end; ++s) {
      if (counts[s] == runBest) tops.push_back(s);
    }
    const std::size_t middle = tops[tops.size() / 2];
    const double distance = std::fabs(tempoOf(middle) - tempoSearchPreferredBpm);
    if (distance < chosenDistance) {
      chosenDistance = distance;
      chosen = middle;
    }
    step = end;
  }

  std::vector<double> residues;
  residues.reserve(onsetSeconds.size());
  double bpm = tempoOf(chosen);
  GridFit fit = bestPhase(onsetSeconds, bpm, residues);
  const double refined = refinedTempo(onsetSeconds, bpm, fit.phase);
  const double rounded = std::round(refined / searchStepBpm) * searchStepBpm;
  if (rounded >= tempoSearchSlowestBpm && rounded <= tempoSearchFastestBpm) {
    const GridFit refinedFit = bestPhase(onsetSeconds, rounded, residues);
    if (refinedFit.count >= fit.count) {
      bpm = rounded;
      fit = refinedFit;
    }
  }

  result.bpm = bpm;
  result.phaseSeconds = fit.phase;
  result.onGrid = fit.count;
  result.found = clearlyAboveChance(fit.count, onsetSeconds.size(), bpm);
  return result;
}

std::vector<double> noteOnsetSeconds(const VoiceProject& project) {
  std::vector<double> onsets;
  for (const ScoreNote& note : collectNotes(project)) {
    onsets.push_back(project.framePeriod() * note.startFrame);
  }
  return onsets;
}

}  // namespace talvoro
