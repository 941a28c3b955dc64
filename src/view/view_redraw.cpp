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
// Rows must stay in descending order because the first match wins. Each spacing is 100 times its
// threshold, so neighbouring labels lie less than 100 pixels apart.
constexpr RulerStep rulerSteps[] = {
    {1.0f, 100.0f},   {0.5f, 50.0f},      {0.25f, 25.0f},   {0.1f, 10.0f},    {0.05f, 5.0f},
    {0.025f, 2.5f},   {0.01f, 1.0f},      {0.005f, 0.5f},   {0.0025f, 0.25f}, {0.001f, 0.1f},
    {0.0005f, 0.05f}, {0.00025f, 0.025f}, {0.0001f, 0.01f},
};
constexpr float finestRulerSpacing = 0.005f;

float rulerSpacing(float secondsPerPixel) {
  // For example, 0.02 seconds per pixel fails every row down to 0.025 and matches 0.01, giving a
  // label each second, 50 pixels apart.
  for (const RulerStep& step : rulerSteps) {
    if (secondsPerPixel > step.secondsPerPixelAbove) return step.spacingSeconds;
  }
  return finestRulerSpacing;
}

// Clears the five view surfaces to their ground inside a black outline.
void clearViews(ViewState& view) {
  const auto clear = [](Surface& surface, const ViewRect& rect, std::uint32_t fill) {
    surface.rectangle(0, 0, rect.width, rect.height, view::black, fill);
  };
  clear(view.waveSurface(), waveView, view::white);
  clear(view.syllableSurface(), syllableView, view::white);
  clear(view.f0Surface(), f0View, view::white);
  clear(view.volumeSurface(), volumeView, view::white);
  clear(view.rulerSurface(), rulerView, view::scaleBackground);
}

// The waveform, F0 and volume curves from the caches, from recording pixel
// `firstPixel` at the view's left edge; then the waveform's centre line.
void drawCurves(ViewState& view, std::int32_t firstPixel) {
  const std::int32_t cached = std::min<std::int64_t>(
      {view.pixelCount(), static_cast<std::int64_t>(view.pixelWaveMinY().size()),
       static_cast<std::int64_t>(view.pixelWaveMaxY().size()),
       static_cast<std::int64_t>(view.pixelF0Y().size()),
       static_cast<std::int64_t>(view.pixelVolumeY().size())});
  Surface& wave = view.waveSurface();
  Surface& f0 = view.f0Surface();
  Surface& volume = view.volumeSurface();
  if (firstPixel >= 0 && firstPixel < cached) {
    f0.moveTo(0, view.pixelF0Y()[static_cast<std::size_t>(firstPixel)]);
    volume.moveTo(0, view.pixelVolumeY()[static_cast<std::size_t>(firstPixel)]);
  }
  for (int x = view::firstCurveX; x <= view::lastCurveX; ++x) {
    const std::int64_t p = static_cast<std::int64_t>(firstPixel) + x - view::firstCurveX;
    if (p >= cached) break;
    if (p < 0) continue;
    if (p == 0) {
      // The curves rise from the bottom edge at the recording's start.
      f0.moveTo(x, view::f0RowBelowView);
      volume.moveTo(x, view::volumeRowBelowView);
    }
    const auto i = static_cast<std::size_t>(p);
    wave.moveTo(x, view.pixelWaveMinY()[i]);
    wave.lineTo(x, view.pixelWaveMaxY()[i], view::waveformBlue);
    f0.lineTo(x, view.pixelF0Y()[i], view::f0Red);
    volume.lineTo(x, view.pixelVolumeY()[i], view::volumeGreen);
  }
  wave.moveTo(0, view::waveCentreRow);
  wave.lineTo(waveView.width - 1, view::waveCentreRow, view::black);
}

// The time ruler: a label and a tick every spacing seconds, from the first
// multiple of the spacing after the view's start.
void drawRuler(ViewState& view, const TimeAxis& axis) {
  const float secondsPerPixel = axis.secondsPerPixel();
  const float viewStart = axis.startSeconds();
  if (!(secondsPerPixel > 0) || !std::isfinite(secondsPerPixel) || !std::isfinite(viewStart)) {
    return;
  }
  Surface& ruler = view.rulerSurface();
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
    drawText(view, label, ruler, view::labelCellHeight, x + view::rulerLabelOffsetX,
             view::rulerLabelY, 0, 0, 0);
    ruler.moveTo(x + view::firstCurveX, view::rulerTickTop);
    ruler.lineTo(x + view::firstCurveX, rulerView.height, view::black);
  }
}

// A syllable's bar between view pixels left..right, with its lyric where the
// bar is wide enough.
void drawSyllableBar(ViewState& view, const Syllable& syllable, std::int32_t left,
                     std::int32_t right, bool selected) {
  Surface& surface = view.syllableSurface();
  surface.rectangle(left + view::syllableBarOffsetX, view::syllableBarTop,
                    right + view::syllableBarOffsetX, view::syllableBarBottom, view::black,
                    selected ? view::selectedSyllableFill : view::syllableFill);
  if (static_cast<std::int64_t>(right) - left > view::narrowestLyricBar &&
      left < view::lyricStartLimit) {
    const std::size_t length = strnlen(syllable.lyric.data(), syllable.lyric.size());
    const std::string lyric = cp932ToUtf8Lossy(std::string_view(syllable.lyric.data(), length));
    drawText(view, lyric, surface, view::labelCellHeight,
             left + view::syllableBarOffsetX + view::lyricInsetX, view::lyricY, 0, 0, 0);
  }
}

// Surface x of the selected syllable's bar edges; -100 for both when it is
// not in view.
struct BarEdges {
  std::int32_t left = -100;
  std::int32_t right = -100;
};

// The bars of the syllables that cover the view's left edge or start in it,
// the selected one in red; returns the selected bar's edges.
BarEdges drawSyllableBars(const VoiceProject& project, ViewState& view, const TimeAxis& axis) {
  BarEdges selectedBar;
  const float viewStart = axis.startSeconds();
  const float viewEnd = axis.endSeconds();
  for (int slot = 0; slot < project.syllables().slotCount(); ++slot) {
    const Syllable& syllable = project.syllables()[static_cast<std::size_t>(slot)];
    if (syllable.startFrame < 0) continue;
    const float startSeconds = project.frameToSeconds(syllable.startFrame);
    const float endSeconds = project.frameToSeconds(syllable.endFrame);
    const bool coversLeftEdge = startSeconds <= viewStart && endSeconds > viewStart;
    const bool startsInView = viewStart <= startSeconds && startSeconds < viewEnd;
    if (!coversLeftEdge && !startsInView) continue;
    const std::int32_t left = std::max(axis.pixelOf(startSeconds), 0);
    std::int32_t right = std::min(axis.pixelOf(endSeconds), view::lastViewPixel);
    if (left == right) right = left + 1;
    const bool selected = slot == project.syllables().selected();
    drawSyllableBar(view, syllable, left, right, selected);
    if (selected) {
      selectedBar = {left + view::syllableBarOffsetX, right + view::syllableBarOffsetX};
    }
  }
  return selectedBar;
}

// Tints view pixels left..right (cut to the view) inside the borders of the
// four views.
void tintSelection(ViewState& view, std::int32_t left, std::int32_t right) {
  const std::int32_t tintLeft = std::max(left, 0);
  const std::int32_t tintRight = std::min(right, view::lastViewPixel);
  if (tintLeft > tintRight) return;
  const int tintWidth = tintRight - tintLeft + 1;
  const auto tint = [&](Surface& surface, const ViewRect& rect) {
    surface.andFrom(tintLeft + view::firstCurveX, 1, tintWidth, rect.height - view::outlineRows,
                    view.highlightSurface(), 0, 0);
  };
  tint(view.waveSurface(), waveView);
  tint(view.syllableSurface(), syllableView);
  tint(view.f0Surface(), f0View);
  tint(view.volumeSurface(), volumeView);
}

}  // namespace

void redrawViews(const VoiceProject& project, ViewState& view, float selectionStartSeconds,
                 float selectionEndSeconds) {
  clearViews(view);
  const TimeAxis axis(project.recording(), view);
  drawCurves(view, axis.recordingPixelAtStart());
  drawRuler(view, axis);

  const BarEdges selectedBar = drawSyllableBars(project, view, axis);
  view.sylLeftX_ = selectedBar.left;
  view.sylRightX_ = selectedBar.right;

  const std::int32_t x1 = axis.pixelOf(selectionStartSeconds);
  const std::int32_t x2 = axis.pixelOf(selectionEndSeconds);
  view.selLeftX_ = std::min(x1, x2);
  view.selRightX_ = std::max(x1, x2);
  tintSelection(view, view.selLeftX_, view.selRightX_);

  // The note layer over the F0 view, with its own tint.
  if (view.showsNotes_) drawNoteLayer(project, view, view.f0Surface_);

  view.markDirty(view::waveArea);
  view.markDirty(view::syllableArea);
  view.markDirty(view::rulerArea);
  view.markDirty(view::f0Area);
  view.markDirty(view::volumeArea);
}

}  // namespace talvoro::view
