#pragma once
// The notes the VSQ export would write, drawn over the F0 view: for each
// syllable in view a bar at its note's frequency (55 Hz * 2^(noteIndex / 12),
// placed on the F0 axis as the curve is) and the note's name ("G4"), so a wrong
// note shows before the export. A note sung above the highest the VSQ holds
// (MIDI 98, D7) is exported as the note before it; its name says so with an
// arrow ("C5↑"). Bars above or below the axis range are drawn at its edge.

#include <string>

#include "platform/surface.h"
#include "platform/text_renderer.h"
#include "project/voice_project.h"
#include "view/view_state.h"

namespace talvoro::ui {

// "C4" for MIDI note 60 (A4 = 69 = 440 Hz); sharps for the black keys.
std::string noteName(int midiNote);

// The name drawn for a note: with "↑" when the sung note was above the limit.
std::string noteLabel(int midiNote, bool limited);

// Draws onto `f0View`, a copy of the F0 surface of the project's `view`.
void drawNoteOverlay(Surface& f0View, const VoiceProject& project, const view::ViewState& view,
                     TextRenderer& textRenderer);

}  // namespace talvoro::ui
