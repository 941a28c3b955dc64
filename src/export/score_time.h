#pragma once
// Where a moment of the recording lands in a score: 480 ticks per quarter note
// at a tempo in quarter notes per minute (BPM). Every writer places a frame at
// the tick nearest to the frame's true start time, so notes and curves keep
// their absolute time at any tempo.
//
//   tick(t)             = round(t * bpm * 480 / 60)
//   microseconds/quarter = round(60 000 000 / bpm)   (the MIDI tempo event)

#include <cstdint>
#include <string>

namespace talvoro {

class VoiceProject;

inline constexpr std::int32_t ticksPerQuarter = 480;
inline constexpr double defaultTempoBpm = 150.0;
inline constexpr double slowestTempoBpm = 20.0;
inline constexpr double fastestTempoBpm = 400.0;

// True for a finite tempo in 20..400 BPM.
bool tempoInRange(double bpm);

// The tick nearest to `seconds` at `bpm` (halves away from zero).
std::int64_t tickAtSeconds(double seconds, double bpm);

// The MIDI tempo: microseconds per quarter note, rounded.
std::uint32_t microsecondsPerQuarter(double bpm);

// The tempo as it is printed and written to text formats: at most two
// decimals, no trailing zeros ("150", "96.5", "177.25").
std::string tempoText(double bpm);

// The true start time of analysis frame `frame` of the project's recording.
double frameStartSeconds(const VoiceProject& project, std::int32_t frame);

// The tick of a frame's start at `bpm`.
std::int64_t frameTickAt(const VoiceProject& project, std::int32_t frame, double bpm);

}  // namespace talvoro
