#include "ui/view_scroll_range.h"

#include <algorithm>

#include "view/view_time_axis.h"

namespace talvoro::ui {

std::int32_t endScrollSteps(const VoiceProject& project, const view::ViewState& view) {
  return view::TimeAxis(project.recording(), view).lastFullSteps();
}

std::int32_t scrollStepsInsideTake(const VoiceProject& project, const view::ViewState& view,
                                   std::int32_t wanted) {
  return std::clamp(wanted, 0, std::max(endScrollSteps(project, view), 0));
}

}  // namespace talvoro::ui
