// The volume track from the display envelope. For frame j the window is the
// 2L envelope columns centred on column c = (j + 1) * P / secondsPerColumn, P
// seconds per frame (a frame's window is centred one frame after its start),
// with L = 4 * trunc(0.005 / secondsPerColumn). Each column k in the window
// with 1 <= k < columnCount adds its larger excursion from the zero row 65;
// the sum is divided by the full window (2L) even where the window runs past
// the recording, and the frame's volume is trunc(40 * log10(mean)), at least 0.

#include <algorithm>
#include <cmath>

#include "project/voice_project.h"

namespace talvoro {

void VoiceProject::computeVolume() {
  std::vector<std::int8_t> volume(tracks_.volume().size(), 0);
  const std::size_t frames = volume.size();
  const float secondsPerColumn = recording_.secondsPerColumn();
  const std::int32_t columnCount = recording_.columnCount();
  const std::vector<std::uint8_t>& envelopeMaxY = recording_.envelopeMaxY();
  const std::vector<std::uint8_t>& envelopeMinY = recording_.envelopeMinY();
  const auto halfWindow = secondsPerColumn > 0 && columnCount > 0
                              ? 4 * static_cast<std::int32_t>(0.5 * 0.01 / secondsPerColumn)
                              : 0;
  if (halfWindow <= 0) {
    tracks_.setVolume(std::move(volume));
    return;
  }
  const double period = secondsPerFrame();
  const auto columns = std::min<std::int64_t>(
      columnCount, static_cast<std::int64_t>(std::min(envelopeMaxY.size(), envelopeMinY.size())));

  // Frames are independent: in parts over the worker pool when there is one.
  const auto volumeOf = [&](std::size_t j) {
    const auto centre =
        static_cast<std::int64_t>(static_cast<double>(j + 1) * period / secondsPerColumn);
    const std::int64_t first = std::max<std::int64_t>(centre - halfWindow, 1);
    const std::int64_t last = std::min<std::int64_t>(centre + halfWindow, columns);
    std::int32_t sum = 0;
    for (std::int64_t k = first; k < last; ++k) {
      const auto column = static_cast<std::size_t>(k);
      sum += std::max(65 - envelopeMaxY[column], envelopeMinY[column] - 65);
    }
    const float mean = static_cast<float>(sum) / static_cast<float>(halfWindow) * 0.5f;
    if (mean <= 0) return;  // log10(0) is minus infinity
    const float decibels = 40.0f * static_cast<float>(std::log10(static_cast<double>(mean)));
    if (decibels > 0) volume[j] = static_cast<std::int8_t>(decibels);
  };
  const int parts = workerPool_ != nullptr ? workerPool_->threads() : 1;
  const std::size_t perPart = (frames + static_cast<std::size_t>(parts) - 1) / parts;
  const auto volumeOfPart = [&](int part) {
    const std::size_t begin = static_cast<std::size_t>(part) * perPart;
    const std::size_t end = std::min(frames, begin + perPart);
    for (std::size_t j = begin; j < end; ++j) volumeOf(j);
  };
  if (workerPool_ != nullptr) {
    workerPool_->forEach(parts, volumeOfPart);
  } else {
    volumeOfPart(0);
  }
  tracks_.setVolume(std::move(volume));
}

// The volume track always holds the frame count: recomputing it is computing
// it from zeros again.
void VoiceProject::recalcVolume() { computeVolume(); }

}  // namespace talvoro
