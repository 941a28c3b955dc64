#pragma once
// The notation export: a MusicXML 4.0 score-partwise file (written with
// pugixml) with one part "Voice", 4/4 in C major, a clef from the notes'
// median (treble from MIDI 60, treble 8vb from 50, bass below), the tempo as
// a metronome mark and a sound tempo, and the notes quantised to a grid as
// notation_grid.h describes. Pitches are the SMF writer's note numbers spelled
// with sharps; an accidental is written on the first note of a measure that
// needs it (and a natural after a sharp of the same step and octave), not on
// a note tied over the bar line. Each note's first piece carries its hiragana
// as a single-syllable lyric.

#include <string>

#include "export/export_file.h"

namespace talvoro {

class VoiceProject;

inline constexpr int defaultNotationGrid = 16;

// The whole file as UTF-8 text; `gridNote` 8, 16 or 32. Writes each used
// syllable's `note` field as the SMF export does.
std::string musicXmlText(VoiceProject& project, double bpm, int gridNote = defaultNotationGrid);

Outcome exportMusicXml(VoiceProject& project, const std::string& path, double bpm,
                       int gridNote = defaultNotationGrid);

}  // namespace talvoro
