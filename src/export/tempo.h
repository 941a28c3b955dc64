#pragma once
// The tempo of a score export, in quarter notes per minute (BPM): the range
// the writers take, the MIDI tempo it gives and the way it is written in text
// formats. Ticks of true times at a tempo: notes_and_curves.h (secondsTick,
// frameTick).

#include <cstdint>
#include <string>

namespace talvoro {

inline constexpr double slowestTempoBpm = 20.0;
inline constexpr double fastestTempoBpm = 400.0;

// True for a finite tempo in 20..400 BPM.
bool tempoInRange(double bpm);

// The MIDI tempo: microseconds per quarter note, 60 000 000 / bpm rounded.
std::uint32_t microsecondsPerQuarter(double bpm);

// The tempo as it is printed and written to text formats: at most two
// decimals, no trailing zeros ("150", "96.5", "177.25").
std::string tempoText(double bpm);

}  // namespace talvoro
