#pragma once
// The plain score export: a Standard MIDI File of format 0 with one track at
// 480 ticks per quarter note at the tempo asked for (150 quarter notes per
// minute unless told otherwise); each frame's events sit at the tick nearest
// to the frame's true time. Per segment: the
// pitch-bend range as registered parameter 0 (controllers 101, 100, 6), then
// per frame the thinned pitch bend, expression (controller 11) and the
// note-on at the note's start, and the note-off at its end; all on channel 1
// with velocity 64.
//
// With lyrics (an option; the plain file stays as it was) the track starts
// with its name (FF 03, the recording's name) and a 4/4 time signature
// (FF 58), and each note-on follows the note's lyric (FF 05, its kana in
// CP932, which Japanese sequencers and singing synthesizers read) at the same
// tick.

#include <string>

#include "platform/notice.h"

#include "export/notes_and_curves.h"
#include "export/smf_buffer.h"

namespace talvoro {

class VoiceProject;

// What a track with lyrics adds.
struct SmfLyrics {
  std::string trackName;  // CP932
};

// The track body (tempo and events, without the end of track) of `score`,
// each event appended whole or not at all; with `lyrics`, the name, time
// signature and lyric events as well.
void appendSmfTrackBody(const Score& score, SmfBuffer& buffer, const SmfLyrics* lyrics = nullptr);

// Derives the score with the common settings and writes it to `path`. Failures
// come back in the outcome, which is done when the file was written.
// Whether the track of `project` fits the export buffer (smfsize bytes), so
// that exportSmf would write it whole (a long take's may not).
bool smfHoldsScore(const VoiceProject& project, double quartersPerMinute = scoreQuartersPerMinute,
                   bool withLyrics = false);

Outcome exportSmf(const VoiceProject& project, const std::string& path,
                  double quartersPerMinute = scoreQuartersPerMinute, bool withLyrics = false);

}  // namespace talvoro
