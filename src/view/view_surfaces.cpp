// The seven off-screen surfaces of the views and the one text operation every
// view label goes through.
#include "view/view_drawing.h"

#include "project/voice_project.h"
#include "view/view_layout.h"

namespace talvoro::view {

void createSurfaces(VoiceProject& project) {
  project.waveSurface = Surface(wavePlacement.width, wavePlacement.height);
  project.rulerSurface = Surface(rulerPlacement.width, rulerPlacement.height);
  project.syllableSurface = Surface(syllablePlacement.width, syllablePlacement.height);
  project.f0Surface = Surface(f0Placement.width, f0Placement.height);
  project.f0AxisSurface = Surface(f0AxisPlacement.width, f0AxisPlacement.height);
  project.volumeSurface = Surface(volumePlacement.width, volumePlacement.height);
  // The selection tint's source: filled once, never shown. Its last column
  // stays black; no tint reaches it.
  project.highlightSurface = Surface(highlightWidth, highlightHeight);
  project.highlightSurface.rectangle(0, 0, highlightWidth - 1, highlightHeight, selectionTint,
                                     selectionTint);
}

void drawText(const VoiceProject& project, std::string_view utf8Text, Surface& target,
              int cellHeight, int x, int y, int red, int green, int blue) {
  if (project.textRenderer == nullptr) return;
  project.textRenderer->drawText(target, utf8Text, cellHeight, x, y, rgb(red, green, blue));
}

}  // namespace talvoro::view
