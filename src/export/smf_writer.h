#pragma once
// The plain score export: a Standard MIDI File of format 0 with one track at
// 480 ticks per quarter note at the tempo asked for (150 quarter notes per
// minute unless told otherwise); each frame's events sit at the tick nearest
// to the frame's true time. Per segment: the
// pitch-bend range as registered parameter 0 (controllers 101, 100, 6), then
// per frame the thinned pitch bend, expression (controller 11) and the
// note-on at the note's start, and the note-off at its end; all on channel 1
// with velocity 64.

#include <string>

#include "platform/notice.h"

#include "export/notes_and_curves.h"
#include "export/smf_buffer.h"

namespace talvoro {

class VoiceProject;

// The track body (tempo and events, without the end of track) of `score`,
// each event appended whole or not at all.
void appendSmfTrackBody(const Score& score, SmfBuffer& buffer);

// Derives the score with the SMF settings and writes it to `path`. Failures
// come back in the outcome, which is done when the file was written.
Outcome exportSmf(VoiceProject& project, const std::string& path,
                  double quartersPerMinute = scoreQuartersPerMinute);

}  // namespace talvoro
