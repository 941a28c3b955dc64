#pragma once
// talvoro-cli export PROJECT.tlo [--vsq OUT.vsq] [--mid OUT.mid] [--ustx OUT.ustx]
//                  [--musicxml OUT.musicxml] [--labels-out OUT.txt]
//                  [--tempo BPM|auto] [--grid 8|16|32] [--mid-lyrics]

#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_options.h"
#include "cli/console_output.h"

namespace talvoro {

struct ExportOptions {
  std::string project;
  std::string vsq;
  std::string mid;
  std::string ustx;
  std::string musicXml;
  std::string labelsOut;
  ScoreOptions score;
  ProjectLoadOptions load;
};

void defineExportOptions(CLI::App& command, ExportOptions& options);
int runExport(const ExportOptions& options, ConsoleOutput& output);

}  // namespace talvoro
