// The seven off-screen surfaces of the views and the one text operation every
// view label goes through.
#include "project/view_layout.h"
#include "project/voice_project.h"

namespace talvoro {

void VoiceProject::createSurfaces() {
  waveSurface = Surface(view::wavePlacement.width, view::wavePlacement.height);
  rulerSurface = Surface(view::rulerPlacement.width, view::rulerPlacement.height);
  syllableSurface = Surface(view::syllablePlacement.width, view::syllablePlacement.height);
  f0Surface = Surface(view::f0Placement.width, view::f0Placement.height);
  f0AxisSurface = Surface(view::f0AxisPlacement.width, view::f0AxisPlacement.height);
  volumeSurface = Surface(view::volumePlacement.width, view::volumePlacement.height);
  // The selection tint's source: filled once, never shown. Its last column
  // stays black; no tint reaches it.
  highlightSurface = Surface(view::highlightWidth, view::highlightHeight);
  highlightSurface.rectangle(0, 0, view::highlightWidth - 1, view::highlightHeight,
                             view::selectionTint, view::selectionTint);
}

void VoiceProject::drawText(std::string_view utf8Text, Surface& target, int cellHeight, int x,
                            int y, int red, int green, int blue) {
  if (textRenderer == nullptr) return;
  textRenderer->drawText(target, utf8Text, cellHeight, x, y, rgb(red, green, blue));
}

}  // namespace talvoro
