#pragma once
// Choosing the boundaries of sung syllables as aligning the morae of the
// lyrics to the cues in the sound: each mora after the first begins at one
// candidate boundary, in order, and how it begins says which cue fits it.
//
//   fit(c, m) = the cue of candidate c that mora m's onset looks for:
//     unvoiced consonant  2·gap + ½·dip + ¼·change + ¼·pitch
//     voiced consonant    dip + ½·change + ½·pitch + ½·gap
//     vowel               change + ½·dip + ½·pitch + ¼·gap
//     held (ー)           pitch + ¼·change
//     unknown             max(gap, dip, change, pitch)
//   plus `foundWeight` where the proposals find a boundary without the lyrics;
//   every cue of a candidate counts 0 .. 2 (gap: 0 or 2); the alignment
//   maximises Σ fit over the chosen candidates, each chosen candidate at
//   least `shortestFrames` after the one before, every gap chosen.
//
// A gap (the voice stops) always parts two syllables: the alignment cannot
// hold fewer syllables than voiced stretches.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "transcription/morae.h"

namespace talvoro {

// A frame where a new syllable may begin, with the strength of each cue
// found there.
struct BoundaryCandidate {
  std::int32_t frame = 0;
  bool gap = false;     // the voice starts here after a pause
  double pitch = 0.0;   // a change to a new pitch level, 0 .. 2
  double dip = 0.0;     // the end of a dip in level (a voiced consonant), 0 .. 2
  double change = 0.0;  // the start of a change of vowel, 0 .. 2
  bool found = false;   // a boundary the proposals find without the lyrics
};

// fit(c, m) of the header.
double cueFit(const BoundaryCandidate& candidate, MoraOnset onset);

inline constexpr double foundWeight = 1.0;

// The candidates (in time order; the first must be a gap: where the first
// syllable starts) chosen as the starts of `morae.size()` syllables, mora i
// at the i-th; nothing when they cannot hold that many, or fewer than there
// are gaps.
std::optional<std::vector<std::size_t>> alignMorae(std::span<const BoundaryCandidate> candidates,
                                                   std::span<const MoraOnset> morae,
                                                   std::int32_t shortestFrames);

}  // namespace talvoro
