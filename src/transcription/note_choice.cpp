#include "transcription/note_choice.h"

#include <algorithm>
#include <cmath>

#include "platform/round_nearest.h"

namespace talvoro {
namespace {

constexpr float voicedAbove = 0.0f;
// How far the vibrato centre may move across a window where the note is held.
constexpr double steadySemitoneMove = 0.5;

bool voiced(float hz) { return hz > voicedAbove && std::isfinite(hz); }

}  // namespace

float semitonesAbove55(float hz, float invLn2) {
  const float ratio = hz / 55.0f;
  // The double-precision logarithm of the single-precision ratio, rounded to
  // single precision (the float overload rounds differently now and then).
  const auto logarithm = static_cast<float>(std::log(static_cast<double>(ratio)));
  return logarithm * invLn2 * 12.0f;
}

namespace {

// The bin the vote ends on: the fullest of bins 1 .. B-1, ties to the higher.
std::optional<std::int32_t> fullestBin(const std::vector<int>& histogram) {
  const auto histogramBins = static_cast<int>(histogram.size());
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

// Out-of-range values vote for the nearest end bin (bin 0 is never chosen).
void vote(std::vector<int>& histogram, float semitones) {
  const float topBin = static_cast<float>(histogram.size() - 1);
  ++histogram[static_cast<std::size_t>(roundNearest(std::clamp(semitones, 0.0f, topBin)))];
}

}  // namespace

std::optional<std::int32_t> mostFrequentSemitone(std::span<const float> f0, float invLn2,
                                                 int histogramBins) {
  std::vector<int> histogram(static_cast<std::size_t>(histogramBins), 0);
  for (const float hz : f0) {
    if (voiced(hz)) vote(histogram, semitonesAbove55(hz, invLn2));
  }
  return fullestBin(histogram);
}

std::optional<std::int32_t> steadySemitone(std::span<const float> f0, float invLn2,
                                           int histogramBins, int halfWindow) {
  const std::optional<std::int32_t> plain = mostFrequentSemitone(f0, invLn2, histogramBins);
  if (halfWindow <= 0 || !plain) return plain;
  std::vector<double> sums{0.0};  // running sums of the voiced frames' semitones
  for (const float hz : f0) {
    if (voiced(hz)) sums.push_back(sums.back() + semitonesAbove55(hz, invLn2));
  }
  const auto count = static_cast<std::ptrdiff_t>(sums.size()) - 1;
  // The plain vote stands unless it is split the way a wide vibrato splits
  // it: no bin holds most frames, and a neighbour of the fullest holds at
  // least half as many as it (the crests round to the semitones on either
  // side). A glide spreads thinly over many bins and splits no vote.
  std::vector<int> plainVotes(static_cast<std::size_t>(histogramBins), 0);
  for (const float hz : f0) {
    if (voiced(hz)) vote(plainVotes, semitonesAbove55(hz, invLn2));
  }
  const auto votesAt = [&](std::int32_t bin) {
    return bin >= 0 && bin < histogramBins ? plainVotes[static_cast<std::size_t>(bin)] : 0;
  };
  const int winner = votesAt(*plain);
  const int neighbour = std::max(votesAt(*plain - 1), votesAt(*plain + 1));
  if (2 * winner > count || 2 * neighbour < winner) return plain;
  const auto centre = [&](std::ptrdiff_t k) {
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, k - halfWindow);
    const std::ptrdiff_t to = std::min<std::ptrdiff_t>(count, k + halfWindow + 1);
    return (sums[static_cast<std::size_t>(to)] - sums[static_cast<std::size_t>(from)]) /
           static_cast<double>(to - from);
  };
  std::vector<double> centres(static_cast<std::size_t>(count));
  for (std::ptrdiff_t k = 0; k < count; ++k) centres[static_cast<std::size_t>(k)] = centre(k);
  // Only the steady part votes: the centre moves little across a window
  // there, while a glide moves it.
  std::vector<int> histogram(static_cast<std::size_t>(histogramBins), 0);
  for (std::ptrdiff_t k = 0; k < count; ++k) {
    const double before =
        centres[static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, k - halfWindow))];
    const double after =
        centres[static_cast<std::size_t>(std::min<std::ptrdiff_t>(count - 1, k + halfWindow))];
    if (std::fabs(after - before) < steadySemitoneMove)
      vote(histogram, static_cast<float>(centres[static_cast<std::size_t>(k)]));
  }
  if (const auto steady = fullestBin(histogram)) return steady;
  for (const double c : centres) vote(histogram, static_cast<float>(c));
  return fullestBin(histogram);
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
