#pragma once
// talvoro-cli segment IN.wav|IN.flac|...|PROJECT.tlo [-o LABELS.txt]
//                   [--lyrics TEXT | --lyrics-file FILE] [--f0-min HZ --f0-max HZ]
// Proposes syllables from the recording's analysis and prints them as a label
// file of the kind `labels` reads (start, tab, end, tab, lyric; seconds with
// three decimals), with the lyrics' morae in order, "あ" where there is none.
// With lyrics the proposals are matched to the number of morae; when that is
// not possible the labels are still printed and the exit code is 1.

#include <string>

#include <CLI/CLI.hpp>

#include "cli/auto_syllables.h"
#include "cli/command_options.h"
#include "cli/console_output.h"

namespace talvoro {

struct SegmentOptions {
  std::string input;
  std::string output;  // empty: standard output
  LyricsOptions lyrics;
  F0LimitOptions limits;
  bool fixOctaves = false;
  ProjectLoadOptions load;
};

void defineSegmentOptions(CLI::App& command, SegmentOptions& options);
int runSegment(const SegmentOptions& options, ConsoleOutput& output);

// The label file of the proposals: line i takes morae[i], "あ" past their end.
std::string formatProposalLabels(const VoiceProject& project,
                                 const std::vector<FrameRange>& syllables,
                                 const std::vector<std::string>& morae);

}  // namespace talvoro
