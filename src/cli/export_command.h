#pragma once
// talvoro-cli export PROJECT.tlo [--vsq OUT.vsq] [--mid OUT.mid]

#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_options.h"
#include "cli/console_output.h"

namespace talvoro {

struct ExportOptions {
  std::string project;
  std::string vsq;
  std::string mid;
  ProjectLoadOptions load;
};

void defineExportOptions(CLI::App& command, ExportOptions& options);
int runExport(const ExportOptions& options, ConsoleOutput& output);

}  // namespace talvoro
