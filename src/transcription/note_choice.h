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
//
// A proposed note's pitch (one the user has not moved) is instead read off
// its steady part, where a
// wide vibrato makes the plain vote pick a neighbour (the contour dwells at
// the vibrato's crests, which round to the semitones on either side). The
// plain vote stands unless it is split that way: no bin holds most of the
// voiced frames and a neighbour of the fullest holds at least half as many
// (a glide passes thinly through many bins and splits no vote). A split vote
// is taken again over the vibrato's centre on the note's steady part:
//
//   centre(k)   = mean of semitones(F0) over the voiced frames k - h .. k + h
//                 (the window cut at the note's ends), h = half a vibrato
//                 period in frames
//   steady(k)   = |centre(k + h) - centre(k - h)| < 0.5 (a glide moves the
//                 centre, the vibrato does not)
//   noteIndex   = most frequent rounded centre(k) over the steady frames (over
//                 all frames when none is steady), bins and ties as above
//
// The vote, unlike a median, is not pulled by the glides into and out of the
// note.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace talvoro {

inline constexpr std::int32_t midiNoteOfIndex0 = 33;  // 55 Hz
inline constexpr std::int32_t unsungNoteIndex = 27;   // MIDI note 60, when nothing was sung

// 1 / ln 2 as every step uses it: 1.0f / float(ln 2), in single precision.
inline constexpr float invLn2 = 0x1.715476p+0f;
// 12 * log2(hz / 55) the way every step computes it, with `invLn2`.
float semitonesAbove55(float hz, float invLn2);

// The histogram vote of `f0` (the note's frames, in Hz, 0 unvoiced) over
// `histogramBins` bins; frames outside the bins vote for the nearest end bin.
// Nothing when no frame votes for a bin that can be chosen (no voiced frame,
// or only F0 below 55 Hz).
std::optional<std::int32_t> mostFrequentSemitone(std::span<const float> f0, float invLn2,
                                                 int histogramBins);

// The steady part's pitch as said above, `halfWindow` = h; the plain vote
// (mostFrequentSemitone) when that is not split or `halfWindow` is 0.
std::optional<std::int32_t> steadySemitone(std::span<const float> f0, float invLn2,
                                           int histogramBins, int halfWindow);

// The index of every note in order from the votes: a vote is the note's own,
// a note without one takes a sung neighbour's as said above.
std::vector<std::int32_t> pitchUnsungNotes(const std::vector<std::optional<std::int32_t>>& votes);

// Each index above `highest` takes the previous note's (after its own
// substitution); a first note above it takes the first later index at or
// below `highest`, or `highest` itself when there is none.
void substituteHighNotes(std::vector<std::int32_t>& noteIndices, std::int32_t highest);

}  // namespace talvoro
