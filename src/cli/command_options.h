#pragma once
// Options that several subcommands share.

#include <string>

#include <CLI/CLI.hpp>

#include "cli/console_host.h"
#include "cli/project_session.h"

namespace talvoro {

// --f0-min, --f0-max.
void defineF0LimitOptions(CLI::App& command, F0LimitOptions& limits);
// A project keeps its own F0: the limits apply to recordings only. False, with
// a note naming `commandName`, when they were given for a project.
bool limitsFitInput(ConsoleHost& host, const std::string& commandName, const std::string& input,
                    const F0LimitOptions& limits);

// How a command that loads a project answers the question of a missing
// recording: --wav PATH offers a recording (and accepts the search), --yes
// accepts confirmations.
struct ProjectLoadOptions {
  std::string wavPath;
  bool yes = false;
};

void defineProjectLoadOptions(CLI::App& command, ProjectLoadOptions& options);
void applyProjectLoadOptions(const ProjectLoadOptions& options, ConsoleHost& host);

}  // namespace talvoro
