#pragma once
// The drawing of the four views (waveform, syllables, F0, volume) with their
// ruler and F0 axis onto a view state's surfaces (view_state.h). The document
// never calls these: its operations change the recording and the tracks, and
// the front end that asked for the change calls `refresh` and then
// `redrawViews` on the view it owns.

#include <string_view>

#include "platform/surface.h"
#include "view/view_state.h"

namespace talvoro {
class VoiceProject;
}

namespace talvoro::view {

// Creates the seven surfaces at their sizes; the selection tint's source is
// filled once here. A front end calls it once for each view state it makes.
void createSurfaces(ViewState& view);
// Draws a label through the view's text renderer, if it has one.
void drawText(const ViewState& view, std::string_view utf8Text, Surface& target, int cellHeight,
              int x, int y, int red, int green, int blue);
// The F0 graph's range from the F0 track and its axis surface.
void updateF0Axis(const VoiceProject& project, ViewState& view);
// The per-pixel rows of the whole recording at the view's zoom level.
void buildPixelCaches(const VoiceProject& project, ViewState& view);
// Full redraw of the view surfaces from the caches, the syllable table and a
// selection; records the hit-test edges and marks the views for repainting.
void redrawViews(const VoiceProject& project, ViewState& view, float selectionStartSeconds,
                 float selectionEndSeconds);
// After a re-analysis or a track edit that changed something: the F0 axis
// and the per-pixel caches again.
void refresh(const VoiceProject& project, ViewState& view);
// The view of a newly opened (imported or loaded) document: unzoomed and
// unscrolled, zoomable to the recording's deepest level, then refreshed.
void resetFor(ViewState& view, const VoiceProject& project);

}  // namespace talvoro::view
