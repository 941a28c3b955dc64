#pragma once
// Choosing the boundaries of sung syllables as aligning the morae of the
// lyrics to the cues in the sound: each mora after the first begins at one
// candidate boundary, in order, and how it begins says which cue fits it.
//
//   fit(c, m) = the cue of candidate c that mora m's onset looks for:
//     unvoiced consonant  2·gap + ½·dip + ¼·change + ¼·pitch
//     voiced consonant    dip + ½·change + ½·pitch + ½·gap   (either kind)
//     vowel               change + ½·dip + ½·pitch + ¼·gap
//     held (ー)           pitch + ¼·change
//     unknown             max(gap, dip, change, pitch)
//   plus `foundWeight` where the proposals find a boundary without the lyrics;
//   every cue of a candidate counts 0 .. 2 (gap: 0, or its silence); the alignment
//   maximises Σ fit over the chosen candidates, each chosen candidate at
//   least `shortestFrames` after the one before, every forced gap chosen and
//   the cost of each optional gap a syllable spans taken off (below).
//
// Given where the voiced stretches end, the alignment also has a sense of
// time: a syllable lasts from its candidate to the next chosen one (or to the
// end of its stretch), and one whose length d strays from the typical length
// T = (Σ stretch lengths) / (mora count) costs
//
//   durationWeight · (log2(d / T))²
//
// so that a mora without any clear cue of its own does not push the rest of
// its phrase onto the cues of the next syllables: a note three times as long
// as the typical one and one a fifth as long both cost more than a faint cue
// is worth.
//
// A gap as long as an unvoiced consonant or longer (silence 2) always parts
// two syllables: the alignment cannot hold fewer syllables than such gaps
// part stretches. A shorter one is optional: the tracker also loses the voice
// for a few frames inside a loud low vowel, and leaves short voiced fragments
// between such gaps, so a syllable may span it, for
//
//   gapPassWeight + silence
//
// (less than the cue an unvoiced consonant finds at a full gap, more than a
// faint dip is worth).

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
  // A gap's cue, 0 .. 2: 2 for a gap as long as an unvoiced consonant's or a
  // rest, less for a shorter one (as often a voiced consonant the tracker
  // heard no voice in).
  double silence = 2.0;
};

// fit(c, m) of the header.
double cueFit(const BoundaryCandidate& candidate, MoraOnset onset);

// Whether the alignment must start a syllable at the candidate: a gap as long
// as an unvoiced consonant's or longer.
bool forcedGap(const BoundaryCandidate& candidate);

// What a syllable that spans an optional gap costs.
inline constexpr double gapPassWeight = 1.0;
double gapPassCost(const BoundaryCandidate& candidate);

inline constexpr double foundWeight = 1.0;
inline constexpr double durationWeight = 0.25;

// The candidates (in time order; the first must be a gap: where the first
// syllable starts) chosen as the starts of `morae.size()` syllables, mora i
// at the i-th; nothing when they cannot hold that many, or fewer than there
// are forced gaps.
std::optional<std::vector<std::size_t>> alignMorae(std::span<const BoundaryCandidate> candidates,
                                                   std::span<const MoraOnset> morae,
                                                   std::int32_t shortestFrames);

// As above, with the end frame of each voiced stretch (one for each gap
// candidate, in order) for the cost of the syllables' lengths; without them
// (an empty span, or one of another size) lengths cost nothing.
std::optional<std::vector<std::size_t>> alignMorae(std::span<const BoundaryCandidate> candidates,
                                                   std::span<const MoraOnset> morae,
                                                   std::int32_t shortestFrames,
                                                   std::span<const std::int32_t> stretchEnds);

// Faint dips in the level inside the voiced stretches, as candidates the
// alignment falls back on where the mora count demands a boundary that no
// clear cue marks (a voiced consonant joined on one pitch may dip the level
// by only 2-4 dB). A frame k inside a stretch, at least a shortest note
// from its ends, whose level L[k] is the lowest over the `faintBeforeFrames`
// before it and the `faintAfterFrames` after it and lies at least
// `faintDipDecibels` below the loudest level on each side there, gives a
// candidate at the steepest rise R (sound_cues.h) within `faintAfterFrames`
// after it (where the vowel comes back), its dip = min(½, depth / 8 dB).
// The stretches start at the gap candidates and end at `stretchEnds`
// (alignMorae); a candidate within two frames of one already there is
// left out.
inline constexpr double faintDipDecibels = 1.5;
inline constexpr std::int32_t faintBeforeFrames = 15;
inline constexpr std::int32_t faintAfterFrames = 8;
void addFaintDips(std::vector<BoundaryCandidate>& candidates,
                  std::span<const std::int32_t> stretchEnds, std::span<const float> levels,
                  std::span<const float> rise, std::int32_t shortestFrames);

// Where the first syllable of a voiced stretch [start, end) can begin: the
// first frame whose level comes within `murmurBelowVowelDecibels` of the
// loudest level over the stretch's first `murmurReachFrames`. A murmur that
// much quieter than the vowel after it (the voiced consonant a phrase begins
// with) holds no syllable of its own: the proposals start the stretch's
// first syllable there, so that neither the cues inside the murmur nor its
// length count. `start` when less than a shortest note would be left of the
// stretch.
inline constexpr double murmurBelowVowelDecibels = 30.0;
inline constexpr std::int32_t murmurReachFrames = 50;
std::int32_t audibleStart(std::span<const float> levels, std::int32_t start, std::int32_t end,
                          std::int32_t shortestFrames);

}  // namespace talvoro
