#pragma once
// talvoro-cli convert IN.wav (--labels LABELS.txt | --auto-syllables
//                   [--lyrics TEXT | --lyrics-file FILE]) [-o OUT.tlo]
//                   [--vsq OUT.vsq] [--mid OUT.mid] [--ustx OUT.ustx]
//                   [--musicxml OUT.musicxml] [--labels-out OUT.txt] [--png VIEW.png]
//                   [--out-dir DIR] [--tempo BPM|auto] [--grid 8|16|32] [--mid-lyrics]
// The whole pipeline in one call: import and track the recording, register the
// labels (or the proposed syllables, with the lyrics poured in) as syllables,
// then write the project, the exports and the picture.

#include <string>

#include <CLI/CLI.hpp>

#include "cli/auto_syllables.h"
#include "cli/command_options.h"
#include "cli/console_output.h"
#include "cli/project_session.h"
#include "cli/view_picture.h"

namespace talvoro {

struct ConvertOptions {
  std::string input;
  std::string labels;
  bool autoSyllables = false;
  LyricsOptions lyrics;
  std::string project;
  std::string vsq;
  std::string mid;
  std::string ustx;
  std::string musicXml;
  std::string labelsOut;
  ScoreOptions score;
  std::string png;
  std::string outDir;  // every output not named otherwise, under the input's name
  ViewRange pictureRange;
  bool partial = false;
  F0LimitOptions limits;
  int threads = 0;  // 0: one per processor
  bool fixOctaves = false;
};

void defineConvertOptions(CLI::App& command, ConvertOptions& options);
int runConvert(const ConvertOptions& options, ConsoleOutput& output);

}  // namespace talvoro
