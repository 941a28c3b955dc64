#include "view/view_time_axis.h"

#include <cmath>

#include "project/voice_project.h"
#include "view/view_arithmetic.h"
#include "view/view_layout.h"
#include "view/view_state.h"

namespace talvoro::view {

std::int32_t scrollStepAtOrBefore(std::int64_t columns) {
  std::int64_t steps = columns / columnsPerScrollStep;
  if (columns % columnsPerScrollStep < 0) --steps;
  return truncateToInt(static_cast<double>(steps));
}

TimeAxis::TimeAxis(const Recording& recording, const ViewState& view)
    : TimeAxis(recording.secondsPerColumn(), recording.columnCount(), view.columnsPerPixel(),
               view.scrollSteps()) {}

TimeAxis::TimeAxis(float secondsPerColumn, std::int32_t columnCount, std::int32_t columnsPerPixel,
                   std::int32_t scrollSteps)
    : secondsPerColumn_(secondsPerColumn),
      columnCount_(columnCount),
      columnsPerPixel_(columnsPerPixel),
      scrollSteps_(scrollSteps),
      secondsPerPixel_(static_cast<float>(columnsPerPixel) * secondsPerColumn),
      startSeconds_(
          static_cast<float>(static_cast<std::int64_t>(scrollSteps) * columnsPerScrollStep) *
          secondsPerColumn) {}

std::int32_t TimeAxis::columnsPerPixelAt(std::int32_t columnCount, std::int32_t zoom) {
  // Past 31 levels every shift leaves nothing of a 32-bit count.
  const std::int32_t atZoom0 = columnCount / viewWidthPixels;
  const std::int32_t shifted = zoom >= 31 ? 0 : atZoom0 >> zoom;
  return shifted + 1;
}

double TimeAxis::secondsShownWhenCentred() const {
  return (static_cast<double>(viewWidthPixels) * columnsPerPixel_ - 2.0 * columnsPerScrollStep) *
         secondsPerColumn_;
}

float TimeAxis::endSeconds() const {
  return static_cast<float>(lastViewPixel) * secondsPerPixel_ + startSeconds_;
}

std::int32_t TimeAxis::pixelOf(float seconds) const {
  return pixelsAfterStart(seconds - startSeconds_);
}

std::int32_t TimeAxis::pixelsAfterStart(float seconds) const {
  return truncateToInt(seconds / secondsPerPixel_);
}

float TimeAxis::secondsAt(std::int32_t pixel) const {
  const std::int64_t column = static_cast<std::int64_t>(pixel) * columnsPerPixel_ +
                              static_cast<std::int64_t>(scrollSteps_) * columnsPerScrollStep;
  return static_cast<float>(column) * secondsPerColumn_;
}

std::int32_t TimeAxis::recordingPixelAtStart() const {
  return truncateToInt(startSeconds_ / secondsPerPixel_);
}

std::int32_t TimeAxis::stepsCentring(float seconds) const {
  const float column =
      seconds / secondsPerColumn_ - static_cast<float>(centrePixel * columnsPerPixel_);
  return scrollStepAtOrBefore(truncateToInt(column));
}

std::int32_t TimeAxis::stepsKeeping(float seconds, std::int32_t pixel) const {
  const double column = seconds / secondsPerColumn_ - static_cast<double>(pixel) * columnsPerPixel_;
  return truncateToInt(std::round(column / columnsPerScrollStep));
}

std::int32_t TimeAxis::lastFullSteps() const {
  return scrollStepAtOrBefore(static_cast<std::int64_t>(columnCount_) -
                              static_cast<std::int64_t>(viewWidthPixels) * columnsPerPixel_);
}

std::int32_t TimeAxis::recordingSteps() const { return scrollStepAtOrBefore(columnCount_); }

std::int32_t TimeAxis::pageSteps() const {
  return scrollStepAtOrBefore(static_cast<std::int64_t>(viewWidthPixels) * columnsPerPixel_);
}

std::int32_t TimeAxis::lineSteps() const {
  // Sixteen pixels of n columns each: n / 4 steps.
  return columnsPerPixel_ >= 4 ? columnsPerPixel_ / 4 : 1;
}

float clientXToSeconds(const VoiceProject& project, const ViewState& view, int clientX) {
  return TimeAxis(project.recording(), view).secondsAt(clientX - viewLeftX);
}

void centreView(const VoiceProject& project, ViewState& view, float startSeconds,
                float endSeconds) {
  const TimeAxis axis(project.recording(), view);
  if (!axis.placesTime()) return;
  view.setScrollSteps(axis.stepsCentring((startSeconds + endSeconds) * 0.5f));
}

}  // namespace talvoro::view
