// Full redraw of the five view surfaces from the per-pixel caches, the
// syllable table and a selection, and the hit-test edges it records.
//
// Time mapping: A = columnsPerPixel * secondsPerColumn seconds per pixel,
// V = scrollPos * 64 * secondsPerColumn at view pixel 0, a time t at view pixel
// trunc((t - V) / A), surface x = view pixel + 1 on the curve surfaces.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cp932.h"
#include "platform/number_text.h"
#include "project/voice_project.h"
#include "view/view_arithmetic.h"
#include "view/view_drawing.h"
#include "view/view_layout.h"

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

void markArea(Host* host, const view::WindowArea& area) {
  if (host) host->invalidate({area.left, area.top, area.right, area.bottom});
}

}  // namespace

void redrawViews(const VoiceProject& project, ViewState& view, float selectionStart,
                 float selectionEnd) {
  // 1. Clear.
  view.waveSurface_.rectangle(0, 0, 755, 130, view::black, view::white);
  view.syllableSurface_.rectangle(0, 0, 755, 30, view::black, view::white);
  view.f0Surface_.rectangle(0, 0, 755, 102, view::black, view::white);
  view.volumeSurface_.rectangle(0, 0, 755, 91, view::black, view::white);
  view.rulerSurface_.rectangle(0, 0, 755, 20, view::black, view::scaleBackground);

  // 2. Time mapping.
  const float secondsPerPixel =
      static_cast<float>(view.columnsPerPixel_) * project.recording().secondsPerColumn();
  const float viewStart = static_cast<float>(static_cast<std::int64_t>(view.scrollPos_) * 64) *
                          project.recording().secondsPerColumn();
  const std::int32_t firstPixel = view::truncateToInt(viewStart / secondsPerPixel);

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
    const std::int64_t p = static_cast<std::int64_t>(firstPixel) + x - 1;
    if (p >= cached) break;
    if (p < 0) continue;
    if (p == 0) {
      // The curves rise from the bottom edge at the recording's start.
      view.f0Surface_.moveTo(x, 102);
      view.volumeSurface_.moveTo(x, 91);
    }
    const auto i = static_cast<std::size_t>(p);
    view.waveSurface_.moveTo(x, view.pixelWaveMinY_[i]);
    view.waveSurface_.lineTo(x, view.pixelWaveMaxY_[i], view::waveformBlue);
    view.f0Surface_.lineTo(x, view.pixelF0Y_[i], view::f0Red);
    view.volumeSurface_.lineTo(x, view.pixelVolumeY_[i], view::volumeGreen);
  }

  // 4. Centre line over the waveform.
  view.waveSurface_.moveTo(0, 65);
  view.waveSurface_.lineTo(754, 65, view::black);

  // 5. Time ruler: labels every S seconds from the first multiple after V.
  if (secondsPerPixel > 0 && std::isfinite(secondsPerPixel) && std::isfinite(viewStart)) {
    const float spacing = rulerSpacing(secondsPerPixel);
    const std::int32_t before = view::truncateToInt(viewStart / spacing);
    const float firstLabel = static_cast<float>(static_cast<std::int64_t>(before) + 1) * spacing;
    const float firstOffset = firstLabel - viewStart;
    for (std::int32_t k = 0;; ++k) {
      const float offset = static_cast<float>(k) * spacing + firstOffset;
      const std::int32_t x = view::truncateToInt(offset / secondsPerPixel);
      if (x >= 754) break;
      // A label that ends left of the surface is never seen.
      if (x < -60) continue;
      const float labelTime = firstLabel + static_cast<float>(k) * spacing;
      const std::string label = fixedText(labelTime, 3, 7);  // "  1.500"
      drawText(view, label, view.rulerSurface_, 10, x - 20, 2, 0, 0, 0);
      view.rulerSurface_.moveTo(x + 1, 15);
      view.rulerSurface_.lineTo(x + 1, 20, view::black);
    }
  }

  // 6. Syllable bars, the selected one in red.
  view.sylLeftX_ = -100;
  view.sylRightX_ = -100;
  const float viewEnd = 753.0f * secondsPerPixel + viewStart;
  for (int slot = 0; slot < project.syllables.slotCount(); ++slot) {
    const Syllable& syllable = project.syllables[static_cast<std::size_t>(slot)];
    if (syllable.start < 0) continue;
    const float startSeconds = project.frameToSeconds(syllable.start);
    const float endSeconds = project.frameToSeconds(syllable.end);
    const bool coversLeftEdge = startSeconds <= viewStart && endSeconds > viewStart;
    const bool startsInView = viewStart <= startSeconds && startSeconds < viewEnd;
    if (!coversLeftEdge && !startsInView) continue;
    std::int32_t left = view::truncateToInt((startSeconds - viewStart) / secondsPerPixel);
    std::int32_t right = view::truncateToInt((endSeconds - viewStart) / secondsPerPixel);
    left = std::max(left, 0);
    right = std::min(right, view::lastViewPixel);
    if (left == right) right = left + 1;
    const bool selected = slot == project.syllables.selected();
    view.syllableSurface_.rectangle(left + 2, 5, right + 2, 25, view::black,
                                    selected ? view::selectedSyllableFill : view::syllableFill);
    if (selected) {
      view.sylLeftX_ = left + 2;
      view.sylRightX_ = right + 2;
    }
    if (static_cast<std::int64_t>(right) - left > 10 && left < 743) {
      const std::size_t length = strnlen(syllable.lyric.data(), syllable.lyric.size());
      const std::string lyric = cp932ToUtf8Lossy(std::string_view(syllable.lyric.data(), length));
      drawText(view, lyric, view.syllableSurface_, 10, left + 4, 10, 0, 0, 0);
    }
  }

  // 7. Selection tint, inside the borders of the four views.
  const std::int32_t x1 = view::truncateToInt((selectionStart - viewStart) / secondsPerPixel);
  const std::int32_t x2 = view::truncateToInt((selectionEnd - viewStart) / secondsPerPixel);
  view.selLeftX_ = std::min(x1, x2);
  view.selRightX_ = std::max(x1, x2);
  const std::int32_t tintLeft = std::max(view.selLeftX_, 0);
  const std::int32_t tintRight = std::min(view.selRightX_, view::lastViewPixel);
  if (tintLeft <= tintRight) {
    const int tintWidth = tintRight - tintLeft + 1;
    view.waveSurface_.andFrom(tintLeft + 1, 1, tintWidth, 128, view.highlightSurface_, 0, 0);
    view.syllableSurface_.andFrom(tintLeft + 1, 1, tintWidth, 28, view.highlightSurface_, 0, 0);
    view.f0Surface_.andFrom(tintLeft + 1, 1, tintWidth, 100, view.highlightSurface_, 0, 0);
    view.volumeSurface_.andFrom(tintLeft + 1, 1, tintWidth, 89, view.highlightSurface_, 0, 0);
  }

  // 8. Repaint the views.
  markArea(project.host, view::waveArea);
  markArea(project.host, view::syllableArea);
  markArea(project.host, view::rulerArea);
  markArea(project.host, view::f0Area);
  markArea(project.host, view::volumeArea);
}

}  // namespace talvoro::view
