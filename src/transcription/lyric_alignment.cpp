#include "transcription/lyric_alignment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
  return alignMorae(candidates, morae, shortestFrames, {});
}

std::optional<std::vector<std::size_t>> alignMorae(std::span<const BoundaryCandidate> candidates,
                                                   std::span<const MoraOnset> morae,
                                                   std::int32_t shortestFrames,
                                                   std::span<const std::int32_t> stretchEnds) {
  const std::size_t count = candidates.size();
  const std::size_t needed = morae.size();
  if (needed == 0 || count == 0 || !candidates.front().gap) return std::nullopt;
  const auto gaps = static_cast<std::size_t>(
      std::count_if(candidates.begin(), candidates.end(), [](const auto& c) { return c.gap; }));
  if (gaps > needed || count < needed) return std::nullopt;

  // The last gap at or before each candidate, and the end of its stretch.
  std::vector<std::size_t> lastGap(count, 0);
  for (std::size_t j = 1; j < count; ++j) lastGap[j] = candidates[j].gap ? j : lastGap[j - 1];
  const bool timed = stretchEnds.size() == gaps;
  std::vector<std::int32_t> stretchEnd(count, 0);
  double typical = 0.0;
  if (timed) {
    std::size_t stretch = 0;
    for (std::size_t j = 0; j < count; ++j) {
      if (j > 0 && candidates[j].gap) ++stretch;
      stretchEnd[j] = stretchEnds[stretch];
      if (candidates[j].gap) typical += stretchEnds[stretch] - candidates[j].frame;
    }
    typical /= static_cast<double>(needed);
  }
  // The cost of a syllable from candidate k to the next syllable's start at
  // candidate j (or, when j is a gap, to the end of k's stretch), by its
  // length in frames: no syllable is longer than its stretch.
  std::vector<float> costOfLength;
  if (timed && typical > 0.0) {
    std::int32_t longest = 1;
    for (std::size_t j = 0; j < count; ++j)
      longest = std::max(longest, stretchEnd[j] - candidates[j].frame);
    costOfLength.resize(static_cast<std::size_t>(longest) + 1);
    for (std::size_t length = 1; length < costOfLength.size(); ++length) {
      const double octaves = std::log2(static_cast<double>(length) / typical);
      costOfLength[length] = static_cast<float>(durationWeight * octaves * octaves);
    }
    costOfLength[0] = costOfLength[1];
  }
  const auto lengthCost = [&](std::size_t k, std::size_t j) {
    if (costOfLength.empty()) return 0.0f;
    const std::int32_t end = j < count && !candidates[j].gap ? candidates[j].frame : stretchEnd[k];
    const auto length = static_cast<std::size_t>(std::max(0, end - candidates[k].frame));
    return costOfLength[std::min(length, costOfLength.size() - 1)];
  };
  // Mora i can start at candidate j only when the gaps up to j leave a mora
  // for each (at most i + 1 of them) and the gaps after j a mora each too.
  std::vector<std::size_t> gapsUpTo(count, 0);
  for (std::size_t j = 0; j < count; ++j)
    gapsUpTo[j] = (j > 0 ? gapsUpTo[j - 1] : 0) + (candidates[j].gap ? 1 : 0);

  // best[i][j]: the highest Σ fit − Σ length cost with mora i starting at
  // candidate j, every gap before j chosen; from[i][j] the candidate of mora
  // i − 1 on that path. Mora i − 1 lies between the last gap before j and the
  // last candidate a shortest note before j.
  constexpr float none = -std::numeric_limits<float>::infinity();
  std::vector<std::vector<float>> best(needed, std::vector<float>(count, none));
  std::vector<std::vector<std::uint32_t>> from(needed, std::vector<std::uint32_t>(count, 0));
  best[0][0] = static_cast<float>(cueFit(candidates[0], morae[0]));
  for (std::size_t i = 1; i < needed; ++i) {
    // Mora i has i candidates before it and needed − 1 − i after it.
    for (std::size_t j = i; j <= count - needed + i; ++j) {
      if (gapsUpTo[j] > i + 1) break;
      if (gaps - gapsUpTo[j] > needed - 1 - i) continue;
      float top = none;
      std::uint32_t topFrom = 0;
      for (std::size_t k = lastGap[j - 1];
           k < j && candidates[k].frame <= candidates[j].frame - shortestFrames; ++k) {
        if (best[i - 1][k] == none) continue;
        const float value = best[i - 1][k] - lengthCost(k, j);
        if (value > top) {
          top = value;
          topFrom = static_cast<std::uint32_t>(k);
        }
      }
      if (top == none) continue;
      best[i][j] = top + static_cast<float>(cueFit(candidates[j], morae[i]));
      from[i][j] = topFrom;
    }
  }
  // The last mora starts after the last gap.
  std::size_t end = count;
  float top = none;
  for (std::size_t j = lastGap[count - 1]; j < count; ++j) {
    if (best[needed - 1][j] == none) continue;
    const float value = best[needed - 1][j] - lengthCost(j, count);
    if (value > top) {
      top = value;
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

void addFaintDips(std::vector<BoundaryCandidate>& candidates,
                  std::span<const std::int32_t> stretchEnds, std::span<const float> levels,
                  std::span<const float> rise, std::int32_t shortestFrames) {
  const auto frames = static_cast<std::int32_t>(std::min(levels.size(), rise.size()));
  std::vector<BoundaryCandidate> faint;
  std::size_t stretch = 0;
  for (const BoundaryCandidate& c : candidates) {
    if (!c.gap) continue;
    if (stretch >= stretchEnds.size()) break;
    const std::int32_t first = c.frame + shortestFrames;
    const std::int32_t end = std::min(stretchEnds[stretch++], frames);
    const std::int32_t last = end - shortestFrames;
    const auto level = [&](std::int32_t k) { return levels[static_cast<std::size_t>(k)]; };
    for (std::int32_t k = first; k <= last; ++k) {
      const std::int32_t lo = std::max(c.frame, k - faintBeforeFrames);
      const std::int32_t hi = std::min(end - 1, k + faintAfterFrames);
      float before = level(k);
      float after = level(k);
      bool lowest = true;
      for (std::int32_t j = lo; j <= hi && lowest; ++j) {
        lowest = level(j) > level(k) || (level(j) == level(k) && j >= k);
        if (j < k) before = std::max(before, level(j));
        if (j > k) after = std::max(after, level(j));
      }
      const double depth = std::min(before, after) - level(k);
      if (!lowest || depth < faintDipDecibels) continue;
      std::int32_t steepest = k;
      for (std::int32_t j = k + 1; j <= hi; ++j)
        if (rise[static_cast<std::size_t>(j)] > rise[static_cast<std::size_t>(steepest)])
          steepest = j;
      BoundaryCandidate dip;
      dip.frame = steepest;
      dip.dip = std::min(0.5, depth / 8.0);
      faint.push_back(dip);
    }
  }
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
