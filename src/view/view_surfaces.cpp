// The seven off-screen surfaces of the views and the one text operation every
// view label goes through.
#include "view/view_drawing.h"

#include "view/view_layout.h"
#include "view/view_state.h"

namespace talvoro::view {

void createSurfaces(ViewState& view) {
  const auto sized = [](const ViewRect& rect) { return Surface(rect.width, rect.height); };
  view.waveSurface_ = sized(waveView);
  view.rulerSurface_ = sized(rulerView);
  view.syllableSurface_ = sized(syllableView);
  view.f0Surface_ = sized(f0View);
  view.f0AxisSurface_ = sized(f0AxisView);
  view.volumeSurface_ = sized(volumeView);
  // The selection tint's source, as large as the largest view it tints:
  // filled once, never shown. Its last column stays black; no tint reaches it.
  view.highlightSurface_ = sized(waveView);
  view.highlightSurface_.rectangle(0, 0, waveView.width - 1, waveView.height, selectionTint,
                                   selectionTint);
}

void drawText(const ViewState& view, std::string_view utf8Text, Surface& target, int cellHeight,
              int x, int y, int red, int green, int blue) {
  if (view.textRenderer() == nullptr) return;
  view.textRenderer()->drawText(target, utf8Text, cellHeight, x, y, rgb(red, green, blue));
}

}  // namespace talvoro::view
