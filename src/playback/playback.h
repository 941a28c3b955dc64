#pragma once
// Playback of a time range of the open recording: the range is streamed from
// the recording's file through the streaming reader into a looping two-second sound
// buffer that a worker thread refills one second at a time. The cursor's
// position is the time elapsed on the project's clock since the start, added
// to the range's start.
//
// Thread affinity: playRange, openStream and playbackTime run on the
// user-interface thread; streamLoop is the worker's body. The only hand-over
// is `VoiceProject::playState` (running, stop requested, finished).

#include "project/voice_project.h"

namespace talvoro {

// Stops any playback, reopens the recording and its sound buffer, and starts
// the worker on the range from..to (seconds). A start before 0 s is played
// from 0 s. Returns false, without a message, when nothing plays.
bool playRange(VoiceProject& project, float from, float to);

// Opens the recording again as the streaming reader's source and creates the
// sound buffer for its PCM layout. No message.
bool openStream(VoiceProject& project);

// Worker body: fills both halves of the ring, plays it in a loop, refills the
// half the cursor has left, and stops the buffer on the third short fill or on
// a stop request. Releases the buffer and sets `playState` to finished as its very
// last access to the project.
void streamLoop(VoiceProject& project);

struct PlaybackPosition {
  float seconds = 0;   // clamped to the range's end
  bool atEnd = false;  // the clamp applied
};

// Position of the playback cursor: clock time since the start plus the range's
// start, never past the range's end.
PlaybackPosition playbackTime(const VoiceProject& project);

}  // namespace talvoro
