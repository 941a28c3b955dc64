// The F0 graph's frequency range and its axis surface.
#include <algorithm>
#include <cstdio>

#include "project/voice_project.h"
#include "view/f0_scale.h"
#include "view/view_arithmetic.h"
#include "view/view_drawing.h"
#include "view/view_layout.h"

namespace talvoro::view {

namespace {

// Axis scan starting values: no voiced frame leaves the range 1000 to 100 Hz.
constexpr float scanMaximumStart = 0.0f;
constexpr float scanMinimumStart = 1000.0f;
// Labels drawn at most: 100 kHz of axis. Only a damaged track (a project file
// with absurd values) reaches further, and its labels would pile up on the
// same few rows, one per 100 Hz, millions of them.
constexpr int maxAxisLabels = 1000;

}  // namespace

void updateF0Axis(const VoiceProject& project, ViewState& view) {
  // The largest F0 and the smallest voiced one.
  float maximum = scanMaximumStart;
  float minimum = scanMinimumStart;
  const std::vector<float>& f0 = project.tracks().f0();
  for (const float value : f0) {
    if (value > maximum) maximum = value;
    if (value > 0 && value < minimum) minimum = value;
  }
  // Bottom: the multiple of 100 at or below the minimum; top: the next
  // multiple of 100 strictly above the maximum.
  view.f0AxisBottomHz_ = view::truncateToInt(minimum / 100.0f) * 100;
  const std::int64_t top =
      (1 - static_cast<std::int64_t>(view::truncateToInt(maximum / -100.0f))) * 100;
  view.f0AxisTopHz_ = static_cast<std::int32_t>(std::min<std::int64_t>(top, 2147483600));

  Surface& axis = view.f0AxisSurface_;
  axis.rectangle(0, 0, f0AxisView.width, f0AxisView.height, view::black, view::scaleBackground);
  const F0Scale scale(view);
  int labelsDrawn = 0;
  for (std::int64_t hz = view.f0AxisBottomHz_;
       hz < view.f0AxisTopHz_ && labelsDrawn < maxAxisLabels; hz += 100, ++labelsDrawn) {
    const int y = scale.rowAboveBottom(static_cast<float>(hz - view.f0AxisBottomHz_));
    // Rows only fall from here on; a label and tick above the surface stay unseen.
    if (y < -view::labelCellHeight) break;
    char label[16];
    std::snprintf(label, sizeof label, "%3d", static_cast<int>(hz));
    drawText(view, label, axis, view::labelCellHeight, view::f0AxisLabelX,
             y - view::labelCellHeight, 0, 0, 0);
    axis.moveTo(view::f0AxisTickLeft, y);
    axis.lineTo(f0AxisView.width, y, view::black);
  }
  view.markDirty(view::f0AxisArea);
}

}  // namespace talvoro::view
