#pragma once
// The pitch of a sung note, chosen from the F0 of its frames: the most
// frequent semitone above 55 Hz, and what a note that has none takes.
//
//   semitones(f) = 12 * ln(f / 55) * invLn2      (single precision throughout)
//   noteIndex    = most frequent rounded semitones(F0) over the note's voiced
//                  frames, over bins 1 .. B-1, ties to the higher bin
//
// A note without a vote takes the previous note's index, a leading one the
// first voted note's, and 27 (MIDI note 60) when no note has a vote. Writers
// whose notes may not go above an index take the previous note's instead.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace talvoro {

inline constexpr std::int32_t midiNoteOfIndex0 = 33;  // 55 Hz
inline constexpr std::int32_t unsungNoteIndex = 27;   // MIDI note 60, when nothing was sung

// 12 * log2(hz / 55) the way every step computes it.
float semitonesAbove55(float hz, float invLn2);

// The histogram vote of `f0` (the note's frames, in Hz, 0 unvoiced) over
// `histogramBins` bins; frames outside the bins vote for the nearest end bin.
// Nothing when no frame votes for a bin that can be chosen (no voiced frame,
// or only F0 below 55 Hz).
std::optional<std::int32_t> mostFrequentSemitone(std::span<const float> f0, float invLn2,
                                                 int histogramBins);

// The index of every note in order from the votes: a vote is the note's own,
// a note without one takes a sung neighbour's as said above.
std::vector<std::int32_t> pitchUnsungNotes(const std::vector<std::optional<std::int32_t>>& votes);

// Each index above `highest` takes the previous note's (after its own
// substitution); a first note above it takes the first later index at or
// below `highest`, or `highest` itself when there is none.
void substituteHighNotes(std::vector<std::int32_t>& noteIndices, std::int32_t highest);

}  // namespace talvoro
