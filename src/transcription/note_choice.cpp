#include "transcription/note_choice.h"

#include <algorithm>
#include <cmath>

#include "platform/round_nearest.h"

namespace talvoro {
namespace {

constexpr float voicedAbove = 0.0f;

bool voiced(float hz) { return hz > voicedAbove && std::isfinite(hz); }

}  // namespace

float semitonesAbove55(float hz, float invLn2) {
  const float ratio = hz / 55.0f;
  // The double-precision logarithm of the single-precision ratio, rounded to
  // single precision (the float overload rounds differently now and then).
  const auto logarithm = static_cast<float>(std::log(static_cast<double>(ratio)));
  return logarithm * invLn2 * 12.0f;
}

std::optional<std::int32_t> mostFrequentSemitone(std::span<const float> f0, float invLn2,
                                                 int histogramBins) {
  std::vector<int> histogram(static_cast<std::size_t>(histogramBins), 0);
  const float topBin = static_cast<float>(histogramBins - 1);
  for (const float hz : f0) {
    if (!voiced(hz)) continue;
    // Out-of-range frames vote for the nearest end bin (bin 0 is never chosen).
    const float semitones = std::clamp(semitonesAbove55(hz, invLn2), 0.0f, topBin);
    ++histogram[static_cast<std::size_t>(roundNearest(semitones))];
  }
  int best = 0;
  int bestCount = 0;
  for (int bin = 1; bin < histogramBins; ++bin) {
    if (histogram[static_cast<std::size_t>(bin)] >= bestCount) {
      best = bin;
      bestCount = histogram[static_cast<std::size_t>(bin)];
    }
  }
  if (bestCount == 0) return std::nullopt;
  return best;
}

// A note over silence or breath has no pitch of its own and would otherwise
// sound at the top bin.
std::vector<std::int32_t> pitchUnsungNotes(const std::vector<std::optional<std::int32_t>>& votes) {
  const auto firstSung =
      std::find_if(votes.begin(), votes.end(), [](const auto& index) { return index.has_value(); });
  std::int32_t previous = firstSung != votes.end() ? **firstSung : unsungNoteIndex;
  std::vector<std::int32_t> indices;
  indices.reserve(votes.size());
  for (const std::optional<std::int32_t>& vote : votes) {
    if (vote) previous = *vote;
    indices.push_back(previous);
  }
  return indices;
}

void substituteHighNotes(std::vector<std::int32_t>& noteIndices, std::int32_t highest) {
  for (std::size_t i = 0; i < noteIndices.size(); ++i) {
    if (noteIndices[i] <= highest) continue;
    if (i > 0) {
      noteIndices[i] = noteIndices[i - 1];
      continue;
    }
    const auto later = std::find_if(noteIndices.begin() + 1, noteIndices.end(),
                                    [highest](std::int32_t index) { return index <= highest; });
    noteIndices[i] = later != noteIndices.end() ? *later : highest;
  }
}

}  // namespace talvoro
