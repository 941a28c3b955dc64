#include "cli/view_picture.h"

#include <cmath>
#include <sstream>

#include "view/client_area.h"
#include "view/view_drawing.h"
#include "view/view_layout.h"
#include "view/view_time_axis.h"

namespace talvoro {
namespace {

// The labels of the command line's pictures, in Japanese as its messages are.
constexpr view::BackdropTexts pictureTexts{"音波", "音節", "F0(Hz)", "音",
                                           "量",   "発音", "最小",   "最大"};

std::string secondsText(double seconds) {
  std::ostringstream text;
  text.precision(6);
  text << seconds << " s";
  return text.str();
}

// "nan" and "inf" read as numbers, but no time range starts or ends there.
double finiteSeconds(const char* name, double seconds) {
  // This runs inside the option callback, so CLI11 treats the throw as a parse error and the range
  // is left unset.
  if (!std::isfinite(seconds)) {
    throw CLI::ValidationError(name, std::string(name) + "には秒数を有限の数で指定してください");
  }
  return seconds;
}

}  // namespace

void defineViewRangeOptions(CLI::App& command, ViewRange& range) {
  command
      .add_option_function<double>(
          "--from",
          [&range](const double& seconds) { range.fromSeconds = finiteSeconds("--from", seconds); },
          "start of the time range the picture shows, seconds")
      ->type_name("S");
  command
      .add_option_function<double>(
          "--to",
          [&range](const double& seconds) { range.toSeconds = finiteSeconds("--to", seconds); },
          "end of the time range the picture shows, seconds")
      ->type_name("S");
}

std::int32_t zoomForRange(const VoiceProject& project, const view::ViewState& view,
                          double lengthSeconds) {
  std::int32_t chosen = 0;
  for (std::int32_t zoom = 0; zoom <= view.maxZoom(); ++zoom) {
    const Recording& recording = project.recording();
    const view::TimeAxis axis(recording.secondsPerColumn(), recording.columnCount(),
                              view::TimeAxis::columnsPerPixelAt(recording.columnCount(), zoom), 0);
    if (axis.secondsShownWhenCentred() < lengthSeconds) break;
    chosen = zoom;
  }
  return chosen;
}

bool writeViewPicture(const VoiceProject& project, const ViewRange& range, const std::string& path,
                      PictureModule& pictures, std::string& error) {
  const double duration = project.recording().durationSeconds();
  const double from = range.fromSeconds.value_or(0.0);
  const double to = range.toSeconds.value_or(duration);
  if (from < 0) {
    error = "--from lies before the start of the recording";
    return false;
  }
  if (from >= duration) {
    error = "--from lies past the end of the recording (" + secondsText(duration) + ")";
    return false;
  }
  if (to <= from) {
    error = "--to must lie after --from";
    return false;
  }

  const bool whole = !range.fromSeconds && !range.toSeconds;
  view::ViewState shown(pictures.textRenderer());
  view::createSurfaces(shown);
  view::resetFor(shown, project);
  if (!whole) {
    shown.setZoom(zoomForRange(project, shown, to - from));
    view::buildPixelCaches(project, shown);
    view::centreView(project, shown, static_cast<float>(from), static_cast<float>(to));
  }
  view::redrawViews(project, shown, 0.0f, 0.0f);

  Surface picture(clientAreaWidth, clientAreaHeight);
  composeClientArea(picture, &shown, false, -1, pictures.textRenderer(), pictureTexts);
  if (!pictures.writePng(picture, path)) {
    error = "the PNG file could not be written";
    return false;
  }
  return true;
}

}  // namespace talvoro
