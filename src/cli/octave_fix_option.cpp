/*
 * Gives commands the --fix-octaves flag, the test whether the flag suits their input, and the
 * correction itself with its note.
 */
#include "cli/octave_fix_option.h"

#include <string>

#include "cli/project_session.h"

namespace talvoro {

void defineFixOctavesOption(CLI::App& command, bool& fixOctaves) {
  command.add_flag("--fix-octaves", fixOctaves,
                   "double or halve the runs of F0 the tracker found an octave off");
}

bool fixOctavesFitsInput(ConsoleHost& host, const std::string& command, const std::string& input,
                         bool fixOctaves) {
  // The path alone decides: with the flag set, "take.wav" passes and "take.TLO" is refused,
  // without either file being opened.
  if (!fixOctaves || !isProjectPath(input)) return true;
  host.note(command + ": --fix-octaves applies to recordings; a project keeps its own F0");
  return false;
}

void fixOctavesAfterAnalysis(VoiceProject& project, ConsoleHost& host) {
  const OctaveFixCount count = project.fixOctaves(0.0f, 0.0f);
  host.note("octave check: changed " + std::to_string(count.frames) + " frames in " +
            std::to_string(count.runs) + " runs");
}

}  // namespace talvoro
