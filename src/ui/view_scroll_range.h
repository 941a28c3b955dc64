#pragma once
// The scroll positions the views may take over the open take, in scroll
// steps of 64 envelope columns (view/view_time_axis.h). View pixel 0 shows
// column scrollSteps * 64 and the view spans 754 * columnsPerPixel columns, so
//
//   lastScrollSteps = max((columnCount - 754 * columnsPerPixel) >> 6, 0)
//
// and a view at 0 .. lastScrollSteps neither starts before 0 s nor ends past
// the take (a take shorter than the view starts at 0 and ends inside it).
// Zoom, the wheel and the scroll bar all move the view through
// `scrollStepsInsideTake`.

#include <cstdint>

#include "project/voice_project.h"
#include "view/view_state.h"

namespace talvoro::ui {

// The scroll position that shows the take's end at the view's right edge;
// negative for a take shorter than the view.
std::int32_t endScrollSteps(const VoiceProject& project, const view::ViewState& view);

// The position nearest to `wanted` that keeps the view inside the take.
std::int32_t scrollStepsInsideTake(const VoiceProject& project, const view::ViewState& view,
                                   std::int32_t wanted);

}  // namespace talvoro::ui
