// Per-pixel rows of the waveform, F0 and volume views for the whole recording
// at the current zoom level, so that scrolling only walks visible pixels.
//
// A pixel p covers A = columnsPerPixel * secondsPerColumn seconds from p * A on
// (the view's TimeAxis, view_time_axis.h).
// Waveform: the smallest envelopeMaxY and the largest envelopeMinY (both
// starting at the centre row 65) over the n = trunc(A / secondsPerColumn)
// columns from trunc(p * A / secondsPerColumn). Curves: over the
// n = trunc(A / P) frames from trunc(p * A / P), P the seconds per frame, the F0 sum
// divided by the number of voiced frames (0 when none) and the integer mean
// volume; a pixel shorter than a frame takes its first frame's values. Rows:
// F0 on the view's F0Scale (f0_scale.h), volume 90 - trunc(volume * 0.91)
// (volumeRowsPerStep, view_layout.h) kept in 8 bits.
#include <algorithm>

#include "project/voice_project.h"
#include "view/f0_scale.h"
#include "view/view_arithmetic.h"
#include "view/view_drawing.h"
#include "view/view_layout.h"
#include "view/view_time_axis.h"

namespace talvoro::view {

namespace {

void waveformPass(const VoiceProject& project, const ViewState& view, const TimeAxis axis,
                  std::vector<std::uint8_t>& waveMinY, std::vector<std::uint8_t>& waveMaxY) {
  const Recording& recording = project.recording();
  const std::vector<std::uint8_t>& maxY = recording.envelopeMaxY();
  const std::vector<std::uint8_t>& minY = recording.envelopeMinY();
  const std::int32_t columns =
      std::min<std::int64_t>({recording.columnCount(), static_cast<std::int64_t>(maxY.size()),
                              static_cast<std::int64_t>(minY.size())});
  const float columnSeconds = recording.secondsPerColumn();
  const std::int32_t span = view::truncateToInt(axis.secondsPerPixel() / columnSeconds);
  const std::int32_t pixels = view.pixelCount();
  for (std::int32_t p = 0; p < pixels; ++p) {
    const std::int32_t first = view::truncateToInt(axis.secondsAtRecordingPixel(p) / columnSeconds);
    if (first >= columns) break;
    if (first < 0) continue;
    std::uint8_t top = view::waveCentreRow;
    std::uint8_t bottom = view::waveCentreRow;
    const std::int64_t end =
        std::min<std::int64_t>(static_cast<std::int64_t>(first) + span, columns);
    for (std::int64_t j = first; j < end; ++j) {
      top = std::min(top, maxY[static_cast<std::size_t>(j)]);
      bottom = std::max(bottom, minY[static_cast<std::size_t>(j)]);
    }
    waveMinY[static_cast<std::size_t>(p)] = top;
    waveMaxY[static_cast<std::size_t>(p)] = bottom;
  }
}

void curvePass(const VoiceProject& project, const ViewState& view, const TimeAxis axis,
               std::vector<std::int32_t>& f0Y, std::vector<std::int8_t>& volumeY) {
  if (!project.tracks().tracker()) return;
  const auto secondsPerFrame = static_cast<float>(project.secondsPerFrame());
  const std::vector<float>& f0Track = project.tracks().f0();
  const std::vector<std::int8_t>& volumeTrack = project.tracks().volume();
  // A damaged project file can store any frame step; without a positive one
  // no pixel maps to a frame and the curves keep their initial rows.
  if (!(secondsPerFrame > 0)) return;
  const std::int32_t frames = project.frameCount();
  const F0Scale scale(view);
  const std::int32_t span = view::truncateToInt(axis.secondsPerPixel() / secondsPerFrame);
  const std::int32_t pixels = view.pixelCount();
  for (std::int32_t p = 0; p < pixels; ++p) {
    const std::int32_t first =
        view::truncateToInt(axis.secondsAtRecordingPixel(p) / secondsPerFrame);
    if (first >= frames) break;
    if (first < 0) continue;
    float f0 = 0;
    std::int32_t volume = 0;
    if (span < 1) {
      f0 = f0Track[static_cast<std::size_t>(first)];
      volume = volumeTrack[static_cast<std::size_t>(first)];
    } else {
      float f0Sum = 0;
      std::int32_t voiced = 0;
      std::int32_t volumeSum = 0;
      const std::int64_t end =
          std::min<std::int64_t>(static_cast<std::int64_t>(first) + span, frames);
      for (std::int64_t k = first; k < end; ++k) {
        const float value = f0Track[static_cast<std::size_t>(k)];
        f0Sum += value;
        if (value != 0) ++voiced;
        volumeSum += volumeTrack[static_cast<std::size_t>(k)];
      }
      f0 = voiced > 0 ? f0Sum / static_cast<float>(voiced) : 0.0f;
      volume = volumeSum / static_cast<std::int32_t>(end - first);
    }
    f0Y[static_cast<std::size_t>(p)] = scale.rowOf(f0);
    volumeY[static_cast<std::size_t>(p)] = static_cast<std::int8_t>(
        view::volumeZeroRow - view::truncateToInt(volume * view::volumeRowsPerStep));
  }
}

}  // namespace

void buildPixelCaches(const VoiceProject& project, ViewState& view) {
  // Levels deeper than the caches can count are built at the deepest one.
  const int level = std::clamp(view.zoom_, 0, view::deepestCachedZoom);
  view.pixelCount_ = view::cachePixelsAtZoom0 << level;
  const auto entries = static_cast<std::size_t>(view.pixelCount_);
  view.pixelWaveMinY_.assign(entries, view::waveCentreRow);
  view.pixelWaveMaxY_.assign(entries, view::waveCentreRow);
  view.pixelF0Y_.assign(entries, view::f0RowBelowView);
  view.pixelVolumeY_.assign(entries, view::volumeRowBelowView);

  view.columnsPerPixel_ = TimeAxis::columnsPerPixelAt(project.recording().columnCount(), level);
  const TimeAxis axis(project.recording(), view);

  waveformPass(project, view, axis, view.pixelWaveMinY_, view.pixelWaveMaxY_);
  curvePass(project, view, axis, view.pixelF0Y_, view.pixelVolumeY_);
}

}  // namespace talvoro::view
