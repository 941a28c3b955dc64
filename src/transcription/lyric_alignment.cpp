#include "transcription/lyric_alignment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace talvoro {
namespace {

double onsetFit(const BoundaryCandidate& c, MoraOnset onset) {
  const double gap = c.gap ? c.silence : 0.0;
  switch (onset) {
    case MoraOnset::unvoicedConsonant:
      return 2.0 * gap + 0.5 * c.dip + 0.25 * c.change + 0.25 * c.pitch;
    case MoraOnset::voicedConsonant:
    case MoraOnset::voicedObstruent:
      return c.dip + 0.5 * c.change + 0.5 * c.pitch + 0.5 * gap;
    case MoraOnset::vowel:
      return c.change + 0.5 * c.dip + 0.5 * c.pitch + 0.25 * gap;
    case MoraOnset::held:
      return c.pitch + 0.25 * c.change;
    case MoraOnset::unknown:
      break;
  }
  return std::max({gap, c.dip, c.change, c.pitch});
}

}  // namespace

double cueFit(const BoundaryCandidate& c, MoraOnset onset) {
  return (c.found ? foundWeight : 0.0) + onsetFit(c, onset);
}

bool forcedGap(const BoundaryCandidate& c) { return c.gap && !(c.silence < 2.0); }

double gapPassCost(const BoundaryCandidate& c) { return gapPassWeight + c.silence; }

namespace {

// The cost of a syllable from candidate k to the next syllable's start at
// candidate j (or, when j is a gap or past the last candidate, to the end of
// k's stretch), by its length in frames against the typical syllable of the
// take (the stretches' frames shared among the morae): no syllable is
// longer than its stretch. Without one end per stretch, nothing costs.
class SyllableLengthCost {
 public:
  SyllableLengthCost(std::span<const BoundaryCandidate> candidates,
                     std::span<const std::int32_t> stretchEnds, std::size_t gaps, std::size_t morae)
      : candidates_(candidates), stretchEnd_(candidates.size(), 0) {
    if (stretchEnds.size() != gaps) return;
    double typical = 0.0;
    std::size_t stretch = 0;
    for (std::size_t j = 0; j < candidates.size(); ++j) {
      if (j > 0 && candidates[j].gap) ++stretch;
      stretchEnd_[j] = stretchEnds[stretch];
      if (candidates[j].gap) typical += stretchEnds[stretch] - candidates[j].frame;
    }
    typical /= static_cast<double>(morae);
    if (!(typical > 0.0)) return;
    std::int32_t longest = 1;
    for (std::size_t j = 0; j < candidates.size(); ++j)
      longest = std::max(longest, stretchEnd_[j] - candidates[j].frame);
    // A table of the costs, so that no logarithm runs inside the alignment.
    costOfLength_.resize(static_cast<std::size_t>(longest) + 1);
    for (std::size_t length = 1; length < costOfLength_.size(); ++length) {
      const double octaves = std::log2(static_cast<double>(length) / typical);
      costOfLength_[length] = static_cast<float>(durationWeight * octaves * octaves);
    }
    costOfLength_[0] = costOfLength_[1];
  }

  float operator()(std::size_t k, std::size_t j) const {
    if (costOfLength_.empty()) return 0.0f;
    // Up to the next syllable's start, or where the voice stops before it:
    // the end of the stretch the candidate before j lies in (a mora that
    // spans short gaps lasts to the stretch before the gap it ends at).
    const std::int32_t end = j < candidates_.size() && !candidates_[j].gap
                                 ? candidates_[j].frame
                                 : stretchEnd_[std::max(j, k + 1) - 1];
    const auto length = static_cast<std::size_t>(std::max(0, end - candidates_[k].frame));
    return costOfLength_[std::min(length, costOfLength_.size() - 1)];
  }

 private:
  std::span<const BoundaryCandidate> candidates_;
  std::vector<std::int32_t> stretchEnd_;
  std::vector<float> costOfLength_;
};

// No path: the score of a mora no candidate can start.
constexpr float none = -std::numeric_limits<float>::infinity();

// The last forced gap at or before each candidate.
std::vector<std::size_t> lastGaps(std::span<const BoundaryCandidate> candidates) {
  std::vector<std::size_t> last(candidates.size(), 0);
  for (std::size_t j = 1; j < candidates.size(); ++j)
    last[j] = forcedGap(candidates[j]) ? j : last[j - 1];
  return last;
}

// The forced gaps up to and including each candidate.
std::vector<std::size_t> gapCounts(std::span<const BoundaryCandidate> candidates) {
  std::vector<std::size_t> counts(candidates.size(), 0);
  std::size_t seen = 0;
  for (std::size_t j = 0; j < candidates.size(); ++j) {
    if (forcedGap(candidates[j])) ++seen;
    counts[j] = seen;
  }
  return counts;
}

// passed[j]: the cost of passing over every optional gap before candidate j.
std::vector<float> passCosts(std::span<const BoundaryCandidate> candidates) {
  std::vector<float> passed(candidates.size() + 1, 0.0f);
  for (std::size_t j = 0; j < candidates.size(); ++j) {
    const BoundaryCandidate& c = candidates[j];
    passed[j + 1] =
        passed[j] + (c.gap && !forcedGap(c) ? static_cast<float>(gapPassCost(c)) : 0.0f);
  }
  return passed;
}

// The best of the paths `best` holds from candidate `first` on while
// `within` holds, each less the cost of the syllable that follows it: its
// total and candidate, or `none` when there is no path.
template <typename Within, typename Cost>
std::pair<float, std::size_t> bestBefore(const std::vector<float>& best, std::size_t first,
                                         Within within, Cost cost) {
  float top = none;
  std::size_t topAt = first;
  for (std::size_t k = first; within(k); ++k) {
    if (best[k] == none) continue;
    const float value = best[k] - cost(k);
    if (value > top) {
      top = value;
      topAt = k;
    }
  }
  return {top, topAt};
}

}  // namespace

std::optional<std::vector<std::size_t>> alignMorae(std::span<const BoundaryCandidate> candidates,
                                                   std::span<const MoraOnset> morae,
                                                   std::int32_t shortestFrames) {
  return alignMorae(candidates, morae, shortestFrames, {});
}

std::optional<std::vector<std::size_t>> alignMorae(std::span<const BoundaryCandidate> candidates,
                                                   std::span<const MoraOnset> morae,
                                                   std::int32_t shortestFrames,
                                                   std::span<const std::int32_t> stretchEnds) {
  const std::size_t count = candidates.size();
  const std::size_t needed = morae.size();
  if (needed == 0 || count == 0 || !candidates.front().gap) return std::nullopt;
  const auto gaps =
      static_cast<std::size_t>(std::count_if(candidates.begin(), candidates.end(), forcedGap));
  if (gaps > needed || count < needed) return std::nullopt;

  // The last gap at or before each candidate.
  const std::vector<std::size_t> lastGap = lastGaps(candidates);
  const auto stretches = static_cast<std::size_t>(
      std::count_if(candidates.begin(), candidates.end(), [](const auto& c) { return c.gap; }));
  const SyllableLengthCost lengthCost(candidates, stretchEnds, stretches, needed);
  // Mora i can start at candidate j only when the gaps up to j leave a mora
  // for each (at most i + 1 of them) and the gaps after j a mora each too.
  const std::vector<std::size_t> gapsUpTo = gapCounts(candidates);
  const std::vector<float> passed = passCosts(candidates);
  // What a syllable from k to the next one's start at j costs: its length and
  // the optional gaps it spans.
  const auto syllableCost = [&](std::size_t k, std::size_t j) {
    return lengthCost(k, j) + (passed[j] - passed[k + 1]);
  };

  // best[i][j]: the highest Σ fit − Σ length cost with mora i starting at
  // candidate j, every gap before j chosen; from[i][j] the candidate of mora
  // i − 1 on that path. Mora i − 1 lies between the last gap before j and the
  // last candidate a shortest note before j.
  std::vector<std::vector<float>> best(needed, std::vector<float>(count, none));
  std::vector<std::vector<std::uint32_t>> from(needed, std::vector<std::uint32_t>(count, 0));
  best[0][0] = static_cast<float>(cueFit(candidates[0], morae[0]));
  for (std::size_t i = 1; i < needed; ++i) {
    // Mora i has i candidates before it and needed − 1 − i after it.
    for (std::size_t j = i; j <= count - needed + i; ++j) {
      if (gapsUpTo[j] > i + 1) break;
      if (gaps - gapsUpTo[j] > needed - 1 - i) continue;
      const auto reach = [&](std::size_t k) {
        return k < j && candidates[k].frame <= candidates[j].frame - shortestFrames;
      };
      const auto [top, topFrom] = bestBefore(best[i - 1], lastGap[j - 1], reach,
                                             [&](std::size_t k) { return syllableCost(k, j); });
      if (top == none) continue;
      best[i][j] = top + static_cast<float>(cueFit(candidates[j], morae[i]));
      from[i][j] = static_cast<std::uint32_t>(topFrom);
    }
  }
  // The last mora starts after the last gap.
  const auto [top, last] = bestBefore(
      best[needed - 1], lastGap[count - 1], [&](std::size_t j) { return j < count; },
      [&](std::size_t j) { return syllableCost(j, count); });
  if (top == none) return std::nullopt;
  std::size_t end = last;
  std::vector<std::size_t> chosen(needed);
  for (std::size_t i = needed; i-- > 0;) {
    chosen[i] = end;
    end = from[i][end];
  }
  return chosen;
}

namespace {

// The depth of a faint dip at frame k, the lowest level from `lo` to `hi`
// (the first of equal lows counts), below the louder of its two sides'
// loudest frames; nothing when k is not that lowest frame.
std::optional<double> faintDipDepth(std::span<const float> levels, std::int32_t k, std::int32_t lo,
                                    std::int32_t hi) {
  const auto level = [&](std::int32_t j) { return levels[static_cast<std::size_t>(j)]; };
  float before = level(k);
  float after = level(k);
  for (std::int32_t j = lo; j <= hi; ++j) {
    const bool lower = level(j) < level(k) || (level(j) == level(k) && j < k);
    if (lower) return std::nullopt;
    if (j < k) before = std::max(before, level(j));
    if (j > k) after = std::max(after, level(j));
  }
  return std::min(before, after) - level(k);
}

// The steepest rise from frame k to `hi`, the first of equal ones.
std::int32_t steepestRise(std::span<const float> rise, std::int32_t k, std::int32_t hi) {
  std::int32_t steepest = k;
  for (std::int32_t j = k + 1; j <= hi; ++j)
    if (rise[static_cast<std::size_t>(j)] > rise[static_cast<std::size_t>(steepest)]) steepest = j;
  return steepest;
}

// The faint dips of the stretch from the gap at `gapFrame` to `end`, each a
// candidate at the steepest rise out of it.
void faintDipsOfStretch(std::vector<BoundaryCandidate>& faint, std::span<const float> levels,
                        std::span<const float> rise, std::int32_t gapFrame, std::int32_t end,
                        std::int32_t shortestFrames) {
  for (std::int32_t k = gapFrame + shortestFrames; k <= end - shortestFrames; ++k) {
    const std::int32_t lo = std::max(gapFrame, k - faintBeforeFrames);
    const std::int32_t hi = std::min(end - 1, k + faintAfterFrames);
    const std::optional<double> depth = faintDipDepth(levels, k, lo, hi);
    if (!depth || *depth < faintDipDecibels) continue;
    BoundaryCandidate dip;
    dip.frame = steepestRise(rise, k, hi);
    dip.dip = std::min(0.5, *depth / 8.0);
    faint.push_back(dip);
  }
}

// Each dip not within two frames of a candidate joins them, in frame order.
void insertApart(std::vector<BoundaryCandidate>& candidates,
                 const std::vector<BoundaryCandidate>& faint) {
  for (const BoundaryCandidate& dip : faint) {
    const auto near = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
      return std::abs(c.frame - dip.frame) <= 2;
    });
    if (near != candidates.end()) continue;
    candidates.insert(
        std::upper_bound(candidates.begin(), candidates.end(), dip,
                         [](const auto& a, const auto& b) { return a.frame < b.frame; }),
        dip);
  }
}

}  // namespace

void addFaintDips(std::vector<BoundaryCandidate>& candidates,
                  std::span<const std::int32_t> stretchEnds, std::span<const float> levels,
                  std::span<const float> rise, std::int32_t shortestFrames) {
  const auto frames = static_cast<std::int32_t>(std::min(levels.size(), rise.size()));
  std::vector<BoundaryCandidate> faint;
  std::size_t stretch = 0;
  for (const BoundaryCandidate& c : candidates) {
    if (!c.gap) continue;
    if (stretch >= stretchEnds.size()) break;
    const std::int32_t end = std::min(stretchEnds[stretch++], frames);
    faintDipsOfStretch(faint, levels, rise, c.frame, end, shortestFrames);
  }
  insertApart(candidates, faint);
}

std::int32_t audibleStart(std::span<const float> levels, std::int32_t start, std::int32_t end,
                          std::int32_t shortestFrames) {
  end = std::min(end, static_cast<std::int32_t>(levels.size()));
  if (end - start <= shortestFrames) return start;
  const auto first = levels.begin() + start;
  const float loudest = *std::max_element(first, first + std::min(end - start, murmurReachFrames));
  const auto audible = std::find_if(first, levels.begin() + end, [&](float level) {
    return level >= loudest - murmurBelowVowelDecibels;
  });
  const auto frame = static_cast<std::int32_t>(audible - levels.begin());
  return frame <= end - shortestFrames ? frame : start;
}

}  // namespace talvoro
