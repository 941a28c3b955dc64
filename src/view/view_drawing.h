#pragma once
// The drawing of the four views (waveform, syllables, F0, volume) with their
// ruler and F0 axis onto the document's surfaces. The document never calls
// these: its operations change the recording and the tracks, and the front
// end that asked for the change calls `refresh` and then `redrawViews`.

#include <string_view>

#include "platform/surface.h"

namespace talvoro {
class VoiceProject;
}

namespace talvoro::view {

// Creates the seven surfaces at their sizes; the selection tint's source is
// filled once here. A front end calls it once after attaching the document.
void createSurfaces(VoiceProject& project);
// Draws a label through the document's text renderer, if it has one.
void drawText(const VoiceProject& project, std::string_view utf8Text, Surface& target,
              int cellHeight, int x, int y, int red, int green, int blue);
// The F0 graph's range from the F0 track and its axis surface.
void updateF0Axis(VoiceProject& project);
// The per-pixel rows of the whole recording at the current zoom level.
void buildPixelCaches(VoiceProject& project);
// Full redraw of the view surfaces from the caches, the syllable table and a
// selection; records the hit-test edges and marks the views for repainting.
void redrawViews(VoiceProject& project, float selectionStart, float selectionEnd);
// After an import, a load, a re-analysis or a track edit that changed
// something: the F0 axis and the per-pixel caches again.
void refresh(VoiceProject& project);

}  // namespace talvoro::view
