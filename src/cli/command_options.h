#pragma once
// Options that several subcommands share.

#include <string>

#include <CLI/CLI.hpp>

#include "cli/console_host.h"
#include "cli/output_set.h"
#include "cli/project_session.h"
#include "export/musicxml_writer.h"
#include "export/notes_and_curves.h"
#include "export/tempo.h"

namespace talvoro {

// --f0-min, --f0-max.
void defineF0LimitOptions(CLI::App& command, F0LimitOptions& limits);
// A project keeps its own F0: the limits apply to recordings only. False, with
// a note naming `commandName`, when they were given for a project.
bool limitsFitInput(ConsoleHost& host, const std::string& commandName, const std::string& input,
                    const F0LimitOptions& limits);

// --threads N: the threads one recording's analysis is spread over; 0 (not
// given) stands for every processor.
void defineThreadsOption(CLI::App& command, int& threads);
int threadsOrProcessors(int threads);
// Threads for each of `jobs` files analysed at once: the ones asked for
// (0: every processor), cut so that jobs times threads stays within the
// processors; at least 1.
int threadsPerJob(int threads, int jobs, int processors);

// --ustx, --musicxml and --labels-out, shared by export and convert.
void defineUstxMusicXmlLabelsOptions(CLI::App& command, std::string& ustx, std::string& musicXml,
                                     std::string& labelsOut);

// --tempo BPM|auto, --grid 8|16|32 and --mid-lyrics: how the score exports
// are written.
struct ScoreOptions {
  std::string tempo = tempoText(scoreQuartersPerMinute);
  int grid = defaultNotationGrid;
  bool midLyrics = false;
};

void defineScoreOptions(CLI::App& command, ScoreOptions& options);

// The tempo and grid for `project`; with --tempo auto notes the tempo found
// (or why 150 BPM is used) through `host`.
ScoreLayout resolveScoreLayout(const ScoreOptions& options, const VoiceProject& project,
                               ConsoleHost& host);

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
