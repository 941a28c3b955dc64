#include "view/view_time_axis.h"

#include "project/voice_project.h"
#include "view/view_layout.h"

namespace talvoro::view {

float clientXToSeconds(const VoiceProject& project, int clientX) {
  return static_cast<float>(
      ((clientX - viewLeftX) * project.columnsPerPixel + project.scrollPos * 64) *
      project.recordingPart().secondsPerColumn());
}

void centreView(VoiceProject& project, float a, float b) {
  if (!(project.recordingPart().secondsPerColumn() > 0)) return;
  const float middle = (a + b) * 0.5f;
  const auto column = static_cast<std::int32_t>(
      middle / project.recordingPart().secondsPerColumn() - centrePixel * project.columnsPerPixel);
  project.scrollPos = column >> 6;
}

}  // namespace talvoro::view
