// Full redraw of the five view surfaces from the per-pixel caches, the
// syllable table, a selection and, when shown, the note layer, and the
// hit-test edges it records.
//
// Time is placed by the view's TimeAxis (view_time_axis.h); surface x is view
// pixel + 1 on the curve surfaces.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cp932.h"
#include "platform/number_text.h"
#include "project/voice_project.h"
#include "view/note_layer.h"
#include "view/view_arithmetic.h"
#include "view/view_drawing.h"
#include "view/view_layout.h"
#include "view/view_time_axis.h"

namespace talvoro::view {

namespace {

// Label spacing of the time ruler: the first row whose threshold A exceeds.
struct RulerStep {
  float secondsPerPixelAbove;
  float spacingSeconds;
};
constexpr RulerStep rulerSteps[] = {
    {1.0f, 100.0f},   {0.5f, 50.0f},      {0.25f, 25.0f},   {0.1f, 10.0f},    {0.05f, 5.0f},
    {0.025f, 2.5f},   {0.01f, 1.0f},      {0.005f, 0.5f},   {0.0025f, 0.25f}, {0.001f, 0.1f},
    {0.0005f, 0.05f}, {0.00025f, 0.025f}, {0.0001f, 0.01f},
};
constexpr float finestRulerSpacing = 0.005f;

float rulerSpacing(float secondsPerPixel) {
  for (const RulerStep& step : rulerSteps) {
    if (secondsPerPixel > step.secondsPerPixelAbove) return step.spacingSeconds;
  }
  return finestRulerSpacing;
}

}  // namespace

void redrawViews(const VoiceProject& project, ViewState& view, float selectionStartSeconds,
                 float selectionEndSeconds) {
  // 1. Clear.
  const auto clear = [](Surface& surface, const ViewRect& rect, std::uint32_t fill) {
    surface.rectangle(0, 0, rect.width, rect.height, view::black, fill);
  };
  clear(view.waveSurface_, waveView, view::white);
  clear(view.syllableSurface_, syllableView, view::white);
  clear(view.f0Surface_, f0View, view::white);
  clear(view.volumeSurface_, volumeView, view::white);
  clear(view.rulerSurface_, rulerView, view::scaleBackground);

  // 2. Time mapping.
  const TimeAxis axis(project.recording(), view);
  const float secondsPerPixel = axis.secondsPerPixel();
  const float viewStart = axis.startSeconds();
  const std::int32_t firstPixel = axis.recordingPixelAtStart();

  // 3. Curves, from the caches.
  const std::int32_t cached = std::min<std::int64_t>(
      {view.pixelCount_, static_cast<std::int64_t>(view.pixelWaveMinY_.size()),
       static_cast<std::int64_t>(view.pixelWaveMaxY_.size()),
       static_cast<std::int64_t>(view.pixelF0Y_.size()),
       static_cast<std::int64_t>(view.pixelVolumeY_.size())});
  if (firstPixel >= 0 && firstPixel < cached) {
    view.f0Surface_.moveTo(0, view.pixelF0Y_[static_cast<std::size_t>(firstPixel)]);
    view.volumeSurface_.moveTo(0, view.pixelVolumeY_[static_cast<std::size_t>(firstPixel)]);
  }
  for (int x = view::firstCurveX; x <= view::lastCurveX; ++x) {
    const std::int64_t p = static_cast<std::int64_t>(firstPixel) + x - view::firstCurveX;
    if (p >= cached) break;
    if (p < 0) continue;
    if (p == 0) {
      // The curves rise from the bottom edge at the recording's start.
      view.f0Surface_.moveTo(x, view::f0RowBelowView);
      view.volumeSurface_.moveTo(x, view::volumeRowBelowView);
    }
    const auto i = static_cast<std::size_t>(p);
    view.waveSurface_.moveTo(x, view.pixelWaveMinY_[i]);
    view.waveSurface_.lineTo(x, view.pixelWaveMaxY_[i], view::waveformBlue);
    view.f0Surface_.lineTo(x, view.pixelF0Y_[i], view::f0Red);
    view.volumeSurface_.lineTo(x, view.pixelVolumeY_[i], view::volumeGreen);
  }

  // 4. Centre line over the waveform.
  view.waveSurface_.moveTo(0, view::waveCentreRow);
  view.waveSurface_.lineTo(waveView.width - 1, view::waveCentreRow, view::black);

  // 5. Time ruler: labels every S seconds from the first multiple after V.
  if (secondsPerPixel > 0 && std::isfinite(secondsPerPixel) && std::isfinite(viewStart)) {
    const float spacing = rulerSpacing(secondsPerPixel);
    const std::int32_t before = view::truncateToInt(viewStart / spacing);
    const float firstLabel = static_cast<float>(static_cast<std::int64_t>(before) + 1) * spacing;
    const float firstOffset = firstLabel - viewStart;
    for (std::int32_t k = 0;; ++k) {
      const float offset = static_cast<float>(k) * spacing + firstOffset;
      const std::int32_t x = axis.pixelsAfterStart(offset);
      if (x >= view::viewWidthPixels) break;
      if (x < -view::rulerLabelWidth) continue;
      const float labelTime = firstLabel + static_cast<float>(k) * spacing;
      const std::string label = fixedText(labelTime, 3, 7);  // "  1.500"
      drawText(view, label, view.rulerSurface_, view::labelCellHeight, x + view::rulerLabelOffsetX,
               view::rulerLabelY, 0, 0, 0);
      view.rulerSurface_.moveTo(x + view::firstCurveX, view::rulerTickTop);
      view.rulerSurface_.lineTo(x + view::firstCurveX, rulerView.height, view::black);
    }
  }

  // 6. Syllable bars, the selected one in red.
  view.sylLeftX_ = -100;
  view.sylRightX_ = -100;
  const float viewEnd = axis.endSeconds();
  for (int slot = 0; slot < project.syllables().slotCount(); ++slot) {
    const Syllable& syllable = project.syllables()[static_cast<std::size_t>(slot)];
    if (syllable.startFrame < 0) continue;
    const float startSeconds = project.frameToSeconds(syllable.startFrame);
    const float endSeconds = project.frameToSeconds(syllable.endFrame);
    const bool coversLeftEdge = startSeconds <= viewStart && endSeconds > viewStart;
    const bool startsInView = viewStart <= startSeconds && startSeconds < viewEnd;
    if (!coversLeftEdge && !startsInView) continue;
    std::int32_t left = axis.pixelOf(startSeconds);
    std::int32_t right = axis.pixelOf(endSeconds);
    left = std::max(left, 0);
    right = std::min(right, view::lastViewPixel);
    if (left == right) right = left + 1;
    const bool selected = slot == project.syllables().selected();
    view.syllableSurface_.rectangle(left + view::syllableBarOffsetX, view::syllableBarTop,
                                    right + view::syllableBarOffsetX, view::syllableBarBottom,
                                    view::black,
                                    selected ? view::selectedSyllableFill : view::syllableFill);
    if (selected) {
      view.sylLeftX_ = left + view::syllableBarOffsetX;
      view.sylRightX_ = right + view::syllableBarOffsetX;
    }
    if (static_cast<std::int64_t>(right) - left > view::narrowestLyricBar &&
        left < view::lyricStartLimit) {
      const std::size_t length = strnlen(syllable.lyric.data(), syllable.lyric.size());
      const std::string lyric = cp932ToUtf8Lossy(std::string_view(syllable.lyric.data(), length));
      drawText(view, lyric, view.syllableSurface_, view::labelCellHeight,
               left + view::syllableBarOffsetX + view::lyricInsetX, view::lyricY, 0, 0, 0);
    }
  }

  // 7. Selection tint, inside the borders of the four views.
  const std::int32_t x1 = axis.pixelOf(selectionStartSeconds);
  const std::int32_t x2 = axis.pixelOf(selectionEndSeconds);
  view.selLeftX_ = std::min(x1, x2);
  view.selRightX_ = std::max(x1, x2);
  const std::int32_t tintLeft = std::max(view.selLeftX_, 0);
  const std::int32_t tintRight = std::min(view.selRightX_, view::lastViewPixel);
  if (tintLeft <= tintRight) {
    const int tintWidth = tintRight - tintLeft + 1;
    const auto tint = [&](Surface& surface, const ViewRect& rect) {
      surface.andFrom(tintLeft + view::firstCurveX, 1, tintWidth, rect.height - view::outlineRows,
                      view.highlightSurface_, 0, 0);
    };
    tint(view.waveSurface_, waveView);
    tint(view.syllableSurface_, syllableView);
    tint(view.f0Surface_, f0View);
    tint(view.volumeSurface_, volumeView);
  }

  // 8. The note layer over the F0 view and its tint.
  if (view.showsNotes_) drawNoteLayer(project, view, view.f0Surface_);

  // 9. Repaint the views.
  view.markDirty(view::waveArea);
  view.markDirty(view::syllableArea);
  view.markDirty(view::rulerArea);
  view.markDirty(view::f0Area);
  view.markDirty(view::volumeArea);
}

}  // namespace talvoro::view
