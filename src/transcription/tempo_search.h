#pragma once
// Finding the tempo of a take from its note onsets: the tempo in 60..200 BPM
// whose sixteenth-note grid holds the onsets (within 30 ms of a line) most
// clearly beyond chance, and the phase of that grid. A half or double tempo
// fits as well as the true one: of the tempo found and its halves and
// doubles, those that no faster one beats clearly (more of the onsets the
// slower grid misses than chance puts on the faster grid's extra lines, at the
// 1 % level) fit equally, and the one nearest 120 BPM wins. That tempo is
// refined by a least-squares fit of the onsets to their grid lines, and
// written as a whole number, or with one decimal, when that grid holds as many
// onsets.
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

// The first step of the search, over every tempo in 60..200 BPM in steps of
// 0.01: the tempo whose sixteenth grid holds the onsets most clearly above
// chance (the largest z below), with its count from 0.5 ms bins. The counts
// of every step go to `counts` when given.
struct GridScan {
  double bpm = tempoSearchSlowestBpm;
  std::size_t onGrid = 0;
};
GridScan clearestGrid(const std::vector<double>& onsetSeconds,
                      std::vector<std::size_t>* counts = nullptr);

// (count - n p) / sqrt(n p (1 - p)), p the share of a sixteenth at `bpm` that
// the ±30 ms window covers: how far `count` of `n` onsets on that grid lie
// above chance.
double chanceZ(std::size_t count, std::size_t n, double bpm);

// Onset times in seconds, any order.
TempoSearchResult findTempo(const std::vector<double>& onsetSeconds);

// Onsets within 30 ms of the sixteenth grid of `bpm` shifted by the best phase;
// the phase found goes to `phaseSeconds` when given.
std::size_t onsetsOnGrid(const std::vector<double>& onsetSeconds, double bpm,
                         double* phaseSeconds = nullptr);

}  // namespace talvoro
