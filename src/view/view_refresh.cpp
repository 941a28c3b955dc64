// What a front end calls after the document changed: the document's
// operations change the tracks and the recording only, the views follow here.
#include "project/voice_project.h"
#include "view/view_drawing.h"

namespace talvoro::view {

void refresh(VoiceProject& project) {
  updateF0Axis(project);
  buildPixelCaches(project);
}

}  // namespace talvoro::view
