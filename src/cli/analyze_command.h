#pragma once
// talvoro-cli analyze IN.wav... [-o OUT.tlo | --out-dir DIR] [--f0-min HZ]
//                   [--f0-max HZ] [-j N] [--threads N]
// Imports each recording (pitch tracking, volume) and saves its project. The
// files are analysed in parallel, each in its own VoiceProject with its own
// host; a failing file does not stop the others.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/console_output.h"
#include "cli/project_session.h"

namespace talvoro {

struct AnalyzeOptions {
  std::vector<std::string> inputs;
  std::string output;  // -o, only with one input
  std::string outDir;  // --out-dir
  F0LimitOptions limits;
  int jobs = 0;     // 0: one per processor
  int threads = 0;  // per file; 0: one per processor; jobs × threads stays within the processors
  bool fixOctaves = false;
};

void defineAnalyzeOptions(CLI::App& command, AnalyzeOptions& options);
int runAnalyze(const AnalyzeOptions& options, ConsoleOutput& output);

}  // namespace talvoro
