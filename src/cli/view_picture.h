#pragma once
// A picture of the window's client area with the four views of a project,
// zoomed and scrolled so that a time range fills the views as far as the zoom
// levels allow (the whole recording, unzoomed, when no range is given).

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/picture_module.h"
#include "project/voice_project.h"
#include "view/view_state.h"

namespace talvoro {

struct ViewRange {
  std::optional<double> fromSeconds;
  std::optional<double> toSeconds;
};

// --from, --to.
void defineViewRangeOptions(CLI::App& command, ViewRange& range);

// Zoom level of `view` at which `lengthSeconds` fits into the views: the
// deepest one whose 754 pixels cover the length and one scroll step (64
// columns) on either side, since the view scrolls in such steps.
std::int32_t zoomForRange(const VoiceProject& project, const view::ViewState& view,
                          double lengthSeconds);

// Draws the views of `project` for `range`, as the window shows a newly opened
// document zoomed and scrolled there, its labels written by the picture
// module's text renderer, and writes the client area as a PNG file to `path`
// with the module's PNG writer. On failure returns false with a readable
// `error`.
bool writeViewPicture(const VoiceProject& project, const ViewRange& range, const std::string& path,
                      PictureModule& pictures, std::string& error);

}  // namespace talvoro
