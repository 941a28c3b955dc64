#include "support/note_scoring.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace talvoro::testing {

namespace {

// Distances that differ only by rounding count as equal, so that the
// tolerances hold for values written with four decimals.
constexpr double slack = 1e-9;

}  // namespace

double NoteMatch::medianOnsetErrorMs() const {
  if (onsetErrorsSeconds.empty()) return 0.0;
  std::vector<double> sorted = onsetErrorsSeconds;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t half = sorted.size() / 2;
  const double median = sorted.size() % 2 ? sorted[half] : 0.5 * (sorted[half - 1] + sorted[half]);
  return 1000.0 * median;
}

NoteMatch matchNotes(const std::vector<ScoredNote>& truth, const std::vector<ScoredNote>& estimate,
                     bool comparePitch) {
  NoteMatch result;
  result.trueNotes = static_cast<int>(truth.size());
  result.estimated = static_cast<int>(estimate.size());

  // Every admissible pair: onset distance, pitch distance, true note, estimate.
  std::vector<std::tuple<double, double, std::size_t, std::size_t>> pairs;
  for (std::size_t t = 0; t < truth.size(); ++t) {
    for (std::size_t e = 0; e < estimate.size(); ++e) {
      const double onset = std::fabs(estimate[e].onsetSeconds - truth[t].onsetSeconds);
      const double cents = 100.0 * std::fabs(estimate[e].midi - truth[t].midi);
      if (onset > noteOnsetToleranceSeconds + slack) continue;
      if (comparePitch && cents > notePitchToleranceCents + slack) continue;
      pairs.emplace_back(onset, cents, t, e);
    }
  }
  std::sort(pairs.begin(), pairs.end());

  std::vector<bool> trueUsed(truth.size(), false);
  std::vector<bool> estimateUsed(estimate.size(), false);
  std::vector<std::pair<std::size_t, double>> errors;  // true note, signed error
  for (const auto& [onset, cents, t, e] : pairs) {
    if (trueUsed[t] || estimateUsed[e]) continue;
    trueUsed[t] = estimateUsed[e] = true;
    errors.emplace_back(t, estimate[e].onsetSeconds - truth[t].onsetSeconds);
  }
  std::sort(errors.begin(), errors.end());
  result.matched = static_cast<int>(errors.size());
  for (const auto& [t, error] : errors) result.onsetErrorsSeconds.push_back(error);
  return result;
}

}  // namespace talvoro::testing
