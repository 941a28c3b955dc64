#pragma once
// The note layer over the F0 view: the notes the VSQ export would write, so a
// wrong note shows before the export. For each note in view a bar at its
// frequency (55 Hz * 2^(noteIndex / 12), placed on the view's F0Scale as the
// curve is) and, when the bar is wide enough, the note's name ("G4") above
// it (below it at the top edge). A note sung above the highest the VSQ holds
// (MIDI 98, D7) is exported as the note before it; its name says so with an
// arrow ("C5↑"). Bars above or below the axis range are drawn
// at its edge. `redrawViews` draws it last, over the selection tint, when the
// view state shows notes.

#include <string>

#include "platform/surface.h"

namespace talvoro {
class VoiceProject;
}

namespace talvoro::view {

class ViewState;

// "C4" for MIDI note 60 (A4 = 69 = 440 Hz); sharps for the black keys.
std::string noteName(int midiNote);
// The name drawn for a note: with "↑" when the sung note was above the limit.
std::string noteLabel(int midiNote, bool limited);

// Draws the layer onto `f0Surface`, the F0 surface of the project's `view`;
// names go through the view's text renderer.
void drawNoteLayer(const VoiceProject& project, const ViewState& view, Surface& f0Surface);

}  // namespace talvoro::view
