// What a front end calls after the document changed or was opened: the
// document's operations change the tracks and the recording only, the views
// follow here.
#include "project/voice_project.h"
#include "view/view_drawing.h"

namespace talvoro::view {

void refresh(const VoiceProject& project, ViewState& view) {
  updateF0Axis(project, view);
  buildPixelCaches(project, view);
}

void resetFor(ViewState& view, const VoiceProject& project) {
  view.startAt(deepestZoomLevel(project.recording().durationSeconds()));
  refresh(project, view);
}

}  // namespace talvoro::view
