#pragma once
// --fix-octaves: the octave check run over the whole F0 track right after an
// analysis, as the window's "オクターブ誤りを補正" does with no selection.

#include <string>

#include <CLI/CLI.hpp>

#include "cli/console_host.h"
#include "project/voice_project.h"

namespace talvoro {

void defineFixOctavesOption(CLI::App& command, bool& fixOctaves);

// False, with a note, when --fix-octaves is given for a project: a project
// keeps the F0 track stored in it, so there is no analysis to correct.
bool fixOctavesFitsInput(ConsoleHost& host, const std::string& command, const std::string& input,
                         bool fixOctaves);

// Runs the check and notes how many frames in how many runs it changed.
void fixOctavesAfterAnalysis(VoiceProject& project, ConsoleHost& host);

}  // namespace talvoro
