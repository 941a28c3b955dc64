#pragma once
// The notes the SMF export would write, drawn over the F0 view: for each
// syllable in view a bar at its note's frequency (55 Hz * 2^(noteIndex / 12),
// placed on the F0 axis as the curve is) and the note's name ("G4"), so a wrong
// note shows before the export. Bars above or below the axis range are drawn
// at its edge.

#include <string>

#include "platform/surface.h"
#include "platform/text_renderer.h"
#include "project/voice_project.h"
#include "view/view_state.h"

namespace talvoro::ui {

// "C4" for MIDI note 60 (A4 = 69 = 440 Hz); sharps for the black keys.
std::string noteName(int midiNote);

// Draws onto `f0View`, a copy of the F0 surface of the project's `view`.
void drawNoteOverlay(Surface& f0View, const VoiceProject& project, const view::ViewState& view,
                     TextRenderer& textRenderer);

}  // namespace talvoro::ui
