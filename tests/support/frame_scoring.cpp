#include "support/frame_scoring.h"

#include <algorithm>
#include <cmath>

namespace talvoro::testing {

namespace {

bool within(double f, double target) { return std::fabs(f / target - 1.0) <= grossErrorFraction; }

}  // namespace

FrameCheckScore scoreFrames(std::span<const float> truth, std::span<const float> before,
                            std::span<const float> after) {
  FrameCheckScore score;
  const std::size_t frames = std::min({truth.size(), before.size(), after.size()});
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = truth[i];
    if (t <= 0.0 || before[i] <= 0.0f) continue;
    ++score.scoredFrames;
    const bool rightBefore = within(before[i], t);
    const bool rightAfter = after[i] > 0.0f && within(after[i], t);
    if (rightBefore) {
      ++score.correctBefore;
      if (after[i] != before[i]) ++score.correctChanged;
    } else {
      ++score.grossBefore;
      if (within(before[i], 2.0 * t) || within(before[i], 0.5 * t)) {
        ++score.octaveErrorsBefore;
        if (rightAfter) ++score.octaveErrorsFixed;
      }
    }
    if (!rightAfter) ++score.grossAfter;
  }
  return score;
}

int countNotesOff(const std::vector<SpannedNote>& notes, std::span<const float> track,
                  double secondsPerFrame) {
  int off = 0;
  std::vector<float> voiced;
  for (const SpannedNote& note : notes) {
    voiced.clear();
    const auto first =
        static_cast<std::size_t>(std::max(0.0, std::ceil(note.onsetSeconds / secondsPerFrame)));
    for (std::size_t k = first;
         k < track.size() && static_cast<double>(k) * secondsPerFrame < note.offsetSeconds; ++k) {
      if (track[k] > 0.0f) voiced.push_back(track[k]);
    }
    if (voiced.empty()) continue;
    const auto middle = voiced.begin() + static_cast<std::ptrdiff_t>(voiced.size() / 2);
    std::nth_element(voiced.begin(), middle, voiced.end());
    const double midi = 69.0 + 12.0 * std::log2(*middle / 440.0);
    if (std::fabs(midi - note.midi) > noteOffSemitones) ++off;
  }
  return off;
}

}  // namespace talvoro::testing
