#pragma once
// talvoro-cli f0 IN.wav|PROJECT.tlo [--format csv|tsv] [-o OUT] [--threads N]
// Prints the per-frame table (time, F0, voicing, volume) of a recording it
// analyses, or of a project as saved.

#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_options.h"
#include "cli/console_output.h"

namespace talvoro {

struct F0Options {
  std::string input;
  std::string format = "csv";
  std::string output;  // empty: standard output
  F0LimitOptions limits;
  int threads = 0;  // 0: one per processor
  bool fixOctaves = false;
  ProjectLoadOptions load;
};

void defineF0Options(CLI::App& command, F0Options& options);
int runF0(const F0Options& options, ConsoleOutput& output);

}  // namespace talvoro
