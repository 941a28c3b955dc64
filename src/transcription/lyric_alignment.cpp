#include "transcription/lyric_alignment.h"

#include <algorithm>
#include <limits>

namespace talvoro {
namespace {

double onsetFit(const BoundaryCandidate& c, MoraOnset onset) {
  const double gap = c.gap ? 2.0 : 0.0;
  switch (onset) {
    case MoraOnset::unvoicedConsonant:
      return 2.0 * gap + 0.5 * c.dip + 0.25 * c.change + 0.25 * c.pitch;
    case MoraOnset::voicedConsonant:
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

std::optional<std::vector<std::size_t>> alignMorae(std::span<const BoundaryCandidate> candidates,
                                                   std::span<const MoraOnset> morae,
                                                   std::int32_t shortestFrames) {
  const std::size_t count = candidates.size();
  const std::size_t needed = morae.size();
  if (needed == 0 || count == 0 || !candidates.front().gap) return std::nullopt;
  const auto gaps = static_cast<std::size_t>(
      std::count_if(candidates.begin(), candidates.end(), [](const auto& c) { return c.gap; }));
  if (gaps > needed || count < needed) return std::nullopt;

  // best[i][j]: the highest Σ fit with mora i starting at candidate j, every
  // gap before j chosen; from[i][j] the candidate of mora i − 1 on that path.
  constexpr float none = -std::numeric_limits<float>::infinity();
  std::vector<std::vector<float>> best(needed, std::vector<float>(count, none));
  std::vector<std::vector<std::uint32_t>> from(needed, std::vector<std::uint32_t>(count, 0));
  // The last gap at or before each candidate.
  std::vector<std::size_t> lastGap(count, 0);
  for (std::size_t j = 1; j < count; ++j) lastGap[j] = candidates[j].gap ? j : lastGap[j - 1];
  best[0][0] = static_cast<float>(cueFit(candidates[0], morae[0]));
  for (std::size_t i = 1; i < needed; ++i) {
    // Mora i − 1 lies between the last gap before j and the last candidate
    // a shortest note before j: the best of row i − 1 over that window, kept
    // as both ends move on (the lower end only at a gap).
    float runningBest = none;
    std::uint32_t runningFrom = 0;
    std::size_t lower = 0;
    std::size_t k = 0;
    for (std::size_t j = 1; j < count; ++j) {
      if (lastGap[j - 1] != lower) {
        lower = lastGap[j - 1];
        runningBest = none;
        k = std::max(k, lower);
      }
      while (k < j && candidates[k].frame <= candidates[j].frame - shortestFrames) {
        if (best[i - 1][k] > runningBest) {
          runningBest = best[i - 1][k];
          runningFrom = static_cast<std::uint32_t>(k);
        }
        ++k;
      }
      if (runningBest == none) continue;
      best[i][j] = runningBest + static_cast<float>(cueFit(candidates[j], morae[i]));
      from[i][j] = runningFrom;
    }
  }
  // The last mora starts after the last gap.
  std::size_t end = count;
  float top = none;
  for (std::size_t j = lastGap[count - 1]; j < count; ++j) {
    if (best[needed - 1][j] > top) {
      top = best[needed - 1][j];
      end = j;
    }
  }
  if (end == count) return std::nullopt;
  std::vector<std::size_t> chosen(needed);
  for (std::size_t i = needed; i-- > 0;) {
    chosen[i] = end;
    end = from[i][end];
  }
  return chosen;
}

}  // namespace talvoro
