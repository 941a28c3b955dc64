// The seven off-screen surfaces of the views and the one text operation every
// view label goes through.
#include "view/view_drawing.h"

#include "view/view_layout.h"
#include "view/view_state.h"

namespace talvoro::view {

void createSurfaces(ViewState& view) {
  view.waveSurface_ = Surface(wavePlacement.width, wavePlacement.height);
  view.rulerSurface_ = Surface(rulerPlacement.width, rulerPlacement.height);
  view.syllableSurface_ = Surface(syllablePlacement.width, syllablePlacement.height);
  view.f0Surface_ = Surface(f0Placement.width, f0Placement.height);
  view.f0AxisSurface_ = Surface(f0AxisPlacement.width, f0AxisPlacement.height);
  view.volumeSurface_ = Surface(volumePlacement.width, volumePlacement.height);
  // The selection tint's source: filled once, never shown. Its last column
  // stays black; no tint reaches it.
  view.highlightSurface_ = Surface(highlightWidth, highlightHeight);
  view.highlightSurface_.rectangle(0, 0, highlightWidth - 1, highlightHeight, selectionTint,
                                   selectionTint);
}

void drawText(const ViewState& view, std::string_view utf8Text, Surface& target, int cellHeight,
              int x, int y, int red, int green, int blue) {
  if (view.textRenderer() == nullptr) return;
  view.textRenderer()->drawText(target, utf8Text, cellHeight, x, y, rgb(red, green, blue));
}

}  // namespace talvoro::view
