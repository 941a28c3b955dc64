/*
 * Maps between client x and seconds by way of envelope columns, 64 to a scroll step.
 */
#include "view/view_time_axis.h"

#include "project/voice_project.h"
#include "view/view_layout.h"
#include "view/view_state.h"

namespace talvoro::view {

float clientXToSeconds(const VoiceProject& project, const ViewState& view, int clientX) {
  return static_cast<float>(
      ((clientX - viewLeftX) * view.columnsPerPixel() + view.scrollPos() * 64) *
      project.recordingPart().secondsPerColumn());
}

void centreView(const VoiceProject& project, ViewState& view, float a, float b) {
  if (!(project.recordingPart().secondsPerColumn() > 0)) return;
  const float middle = (a + b) * 0.5f;
  const auto column = static_cast<std::int32_t>(
      middle / project.recordingPart().secondsPerColumn() - centrePixel * view.columnsPerPixel());
  // The shift rounds down, for negative columns too: 130 gives scroll 2 and -1 gives -1, so the
  // middle can sit almost 64 columns right of its pixel.
  view.setScrollPos(column >> 6);
}

}  // namespace talvoro::view
