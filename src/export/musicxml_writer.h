#pragma once
// The notation export: a MusicXML 4.0 score-partwise file (written with
// pugixml) with one part "Voice", 4/4 in C major, a clef from the notes'
// median (treble from MIDI 60, treble 8vb from 50, bass below), the tempo as
// a metronome mark and a sound tempo, and the notes quantised to a grid as
// notation_grid.h describes. Pitches are the SMF writer's note numbers spelled
// with sharps; an accidental is written on the first note of a measure that
// needs it (and a natural after a sharp of the same step and octave), not on
// a note tied over the bar line. Each note's first piece carries its hiragana
// as a single-syllable lyric; notes shorter than a quarter within a beat are
// beamed.

#include <string>
#include <vector>

#include "export/export_file.h"

namespace talvoro {

class VoiceProject;

inline constexpr int defaultNotationGrid = 16;

struct MusicXmlScore {
  std::string text;                   // the whole file, UTF-8
  std::vector<double> mergedSeconds;  // where syllables too short for the grid were merged
};

// The file for `gridNote` 8, 16 or 32.
MusicXmlScore musicXmlScore(const VoiceProject& project, double bpm,
                            int gridNote = defaultNotationGrid);
std::string musicXmlText(const VoiceProject& project, double bpm,
                         int gridNote = defaultNotationGrid);

// Writes the file; a syllable merged into its neighbour adds a warning that
// says how many were and where (seconds into the recording).
Outcome exportMusicXml(const VoiceProject& project, const std::string& path, double bpm,
                       int gridNote = defaultNotationGrid);

}  // namespace talvoro
