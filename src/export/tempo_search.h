#pragma once
// Finding the tempo of a take from its note onsets: the tempo in 60..200 BPM,
// and the phase of its sixteenth-note grid, that puts the most onsets within
// 30 ms of a grid line. A half or double tempo fits as well as the true one,
// so among tempi that fit equally well (within 2 % of the onsets) the one
// nearest 120 BPM wins; that tempo is then refined by a least-squares fit of
// the onsets to their grid lines.
//
// A take that is not sung to a beat still fits some fast tempo fairly well,
// because a wide window covers much of a short grid: at 200 BPM the ±30 ms
// window covers 80 % of a sixteenth, and the best of thousands of tempi lies
// well above that. So a tempo counts as found only when its grid holds
// clearly more onsets than chance would put there, with n onsets, s = onGrid/n:
//   chance share  p = min(1, 0.060 s / sixteenth)
//   excess        (s - p) / (1 - p) >= 0.75   (the share of the onsets that
//                                              chance leaves off the grid
//                                              which the grid still holds)
//   z             (onGrid - n p) / sqrt(n p (1 - p)) >= 4   (few onsets fit
//                                                          anything)
// and at least 8 onsets. Generated metric takes score an excess of 1 (0.95
// and more with onsets off by up to 20 ms), takes without a beat 0.3 to 0.5.

#include <cstddef>
#include <vector>

namespace talvoro {

class VoiceProject;

inline constexpr double tempoSearchSlowestBpm = 60.0;
inline constexpr double tempoSearchFastestBpm = 200.0;
inline constexpr double tempoSearchPreferredBpm = 120.0;
inline constexpr double onsetToleranceSeconds = 0.030;
inline constexpr std::size_t fewestOnsetsForTempo = 8;

struct TempoSearchResult {
  bool found = false;       // false: too few onsets, or no tempo fits clearly better than chance
  double bpm = 0;           // the best tempo (also when not found, 0 without onsets)
  double phaseSeconds = 0;  // time of one sixteenth grid line, in 0 .. one sixteenth
  std::size_t onGrid = 0;   // onsets within 30 ms of the grid at `bpm`
  std::size_t onsets = 0;
};

// Onset times in seconds, any order.
TempoSearchResult findTempo(const std::vector<double>& onsetSeconds);

// Onsets within 30 ms of the sixteenth grid of `bpm` shifted by the best phase;
// the phase found goes to `phaseSeconds` when given.
std::size_t onsetsOnGrid(const std::vector<double>& onsetSeconds, double bpm,
                         double* phaseSeconds = nullptr);

// The true start times of the project's notes (the regular syllables), in
// time order.
std::vector<double> noteOnsetSeconds(const VoiceProject& project);

}  // namespace talvoro
