#pragma once
// talvoro-cli render PROJECT.tlo -o VIEW.png [--from S --to S]
// Writes the window's client area with the four views as a PNG picture.

#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_options.h"
#include "cli/console_output.h"
#include "cli/view_picture.h"

namespace talvoro {

struct RenderOptions {
  std::string project;
  std::string output;
  ViewRange range;
  ProjectLoadOptions load;
};

void defineRenderOptions(CLI::App& command, RenderOptions& options);
int runRender(const RenderOptions& options, ConsoleOutput& output);

}  // namespace talvoro
