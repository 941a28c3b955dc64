#pragma once
// talvoro-cli labels PROJECT.tlo LABELS.txt [--save | -o OUT.tlo] [--partial]
// Registers the syllables of a label file in a project. Every refused line is
// reported; the project is written only on request, and only when no line was
// refused unless --partial is given.

#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_options.h"
#include "cli/console_output.h"

namespace talvoro {

struct LabelsOptions {
  std::string project;
  std::string labels;
  bool save = false;
  std::string output;
  bool partial = false;
  ProjectLoadOptions load;
};

void defineLabelsOptions(CLI::App& command, LabelsOptions& options);
int runLabels(const LabelsOptions& options, ConsoleOutput& output);

// Shared with convert: the line after a label import, and whether the command
// may go on to write its outputs.
bool reportLabelImport(ConsoleHost& host, int registered, int refused, bool partial,
                       bool writesOutputs);

}  // namespace talvoro
