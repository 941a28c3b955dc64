#include "cli/octave_fix_option.h"

#include <string>

namespace talvoro {

void defineFixOctavesOption(CLI::App& command, bool& fixOctaves) {
  command.add_flag("--fix-octaves", fixOctaves,
                   "double or halve the runs of F0 the tracker found an octave off");
}

void fixOctavesAfterAnalysis(VoiceProject& project, ConsoleHost& host) {
  const OctaveFixCount count = project.fixOctaves(0.0f, 0.0f);
  host.note("octave check: changed " + std::to_string(count.frames) + " frames in " +
            std::to_string(count.runs) + " runs");
}

}  // namespace talvoro
