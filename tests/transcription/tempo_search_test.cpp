// The automatic tempo: the grid search over onset times of generated lines,
// with onsets off the beat, split notes and too few onsets.

#include "transcription/tempo_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "support/synth_voice.h"

namespace talvoro {
namespace {

// Onsets on a sixteenth grid at `bpm` from a generated line, each moved by up
// to `jitterSeconds` as a singer would place them.
std::vector<double> metricOnsets(double bpm, double seconds, std::uint32_t seed,
                                 double jitterSeconds) {
  std::mt19937 generator(seed + 1000);
  std::uniform_real_distribution<double> jitter(-jitterSeconds, jitterSeconds);
  std::vector<double> onsets;
  for (const testing::PlacedNote& note : testing::metricNotes(bpm, seconds, seed)) {
    onsets.push_back(note.startSeconds + jitter(generator));
  }
  return onsets;
}

TEST(TempoSearch, KeepsFindingTheTempoWhenOnsetsAreOffByUpTo20Milliseconds) {
  for (double bpm : {96.0, 132.0, 177.5}) {
    const std::vector<double> onsets = metricOnsets(bpm, 180.0, 7, 0.020);
    const TempoSearchResult found = findTempo(onsets);
    std::printf(
        "metric %6.2f BPM, 3 minutes, onsets jittered ±20 ms: found %s %.2f BPM, %zu of "
        "%zu on the grid\n",
        bpm, found.found ? "yes" : "no", found.bpm, found.onGrid, found.onsets);
    EXPECT_TRUE(found.found) << bpm;
    EXPECT_NEAR(found.bpm, bpm, 0.05);
    EXPECT_GE(found.onGrid * 100, found.onsets * 98) << bpm;
  }
}

// Proposed syllables bring onsets of their own: a note split by a volume dip
// or a change of pitch starts a syllable between the grid's lines.
TEST(TempoSearch, ExtraOnsetsBetweenTheLinesDoNotHideTheTempoOfAMetricTake) {
  for (double bpm : {96.0, 132.0}) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(::testing::Message() << bpm << " BPM, seed " << seed);
      const double sixteenth = 15.0 / bpm;
      std::vector<double> onsets;
      const auto notes = testing::metricNotes(bpm, 60.0, seed);
      // Sung onsets lie up to 15 ms off the beat.
      std::mt19937 generator(seed);
      std::uniform_real_distribution<double> jitter(-0.015, 0.015);
      for (std::size_t i = 0; i < notes.size(); ++i) {
        onsets.push_back(notes[i].startSeconds + jitter(generator));
        // A split half a sixteenth in (on the double tempo's grid), and one a
        // quarter of a sixteenth in (on neither).
        if (i % 20 == 7) onsets.push_back(notes[i].startSeconds + sixteenth / 2);
        if (i % 30 == 13) onsets.push_back(notes[i].startSeconds + sixteenth / 4);
      }
      const TempoSearchResult found = findTempo(onsets);
      std::printf("metric %.0f BPM seed %u with %zu split onsets: found %s %.2f BPM, %zu of %zu\n",
                  bpm, seed, onsets.size() - notes.size(), found.found ? "yes" : "no", found.bpm,
                  found.onGrid, found.onsets);
      EXPECT_TRUE(found.found);
      const double ratio = found.bpm / bpm;
      EXPECT_TRUE(ratio == 1.0 || ratio == 0.5 || ratio == 2.0) << found.bpm;
      // Found as the plain number it is.
      EXPECT_NEAR(found.bpm, std::round(found.bpm), 1e-9);
    }
  }
}

TEST(TempoSearch, TheTempoIsFoundAsAPlainNumberWhenThatFitsAsWell) {
  struct Case {
    double sungBpm;
    double plain;  // the number as it is written
  };
  // Onsets a little off the grid pull the least-squares tempo off the sung
  // one; the plain number holds every onset all the same.
  const Case cases[] = {{96.0, 96.0}, {132.0, 132.0}, {177.5, 177.5}, {104.3, 104.3}};
  for (const Case& c : cases) {
    const TempoSearchResult found = findTempo(metricOnsets(c.sungBpm, 120.0, 11, 0.012));
    EXPECT_TRUE(found.found) << c.sungBpm;
    EXPECT_NEAR(found.bpm, c.plain, 1e-9) << found.bpm;
    EXPECT_EQ(found.onGrid, found.onsets) << c.sungBpm;
  }
}

// The plain search: the exact count of onsets on the grid at every tempo step,
// the reference for the binned scan findTempo runs.
std::size_t plainBestCount(const std::vector<double>& onsets) {
  std::size_t best = 0;
  for (int step = 0; step <= 14000; ++step) {
    best = std::max(best, onsetsOnGrid(onsets, 60.0 + 0.01 * step));
  }
  return best;
}

// The same for the clearest grid: the largest chance z of the exact counts.
double plainClearestZ(const std::vector<double>& onsets) {
  double best = -1e9;
  for (int step = 0; step <= 14000; ++step) {
    const double bpm = 60.0 + 0.01 * step;
    best = std::max(best, chanceZ(onsetsOnGrid(onsets, bpm), onsets.size(), bpm));
  }
  return best;
}

TEST(TempoSearch, TheBinnedScanFitsAsWellAsThePlainCountAtEveryTempo) {
  const std::vector<std::vector<double>> takes = {
      metricOnsets(96.0, 40.0, 1, 0.010), metricOnsets(177.5, 40.0, 2, 0.0), [] {
        std::vector<double> onsets;
        for (const testing::PlacedNote& note : testing::freeNotes(40.0, 3)) {
          onsets.push_back(note.startSeconds);
        }
        return onsets;
      }()};
  for (const std::vector<double>& onsets : takes) {
    const TempoSearchResult found = findTempo(onsets);
    const std::size_t plain = plainBestCount(onsets);
    const auto slack = static_cast<std::size_t>(0.02 * static_cast<double>(onsets.size()));
    EXPECT_LE(found.onGrid, plain);
    // A tempo found holds (nearly) every onset the best grid holds.
    if (found.found) {
      EXPECT_GE(found.onGrid + slack + 1, plain) << found.bpm;
    }
    EXPECT_EQ(found.onGrid, onsetsOnGrid(onsets, found.bpm));

    // The binned scan's choice is as clear as the plain one's, to within the
    // onsets a 0.5 ms bin can move across the window's edge.
    const GridScan scan = clearestGrid(onsets);
    const std::size_t exact = onsetsOnGrid(onsets, scan.bpm);
    EXPECT_LE(scan.onGrid, exact + slack + 1);
    EXPECT_GE(scan.onGrid + slack + 1, exact);
    const double plainZ = plainClearestZ(onsets);
    EXPECT_LE(chanceZ(exact, onsets.size(), scan.bpm), plainZ + 1e-9);
    EXPECT_GE(chanceZ(exact + slack + 1, onsets.size(), scan.bpm), plainZ) << scan.bpm;
  }
}

TEST(TempoSearch, TooFewOnsetsOrNoneFindNoTempo) {
  EXPECT_FALSE(findTempo({}).found);
  EXPECT_EQ(findTempo({}).onsets, 0u);
  const TempoSearchResult few = findTempo({0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5});
  EXPECT_FALSE(few.found);
  EXPECT_EQ(few.onsets, 7u);
  EXPECT_EQ(few.onGrid, 7u);
  // Eight onsets a quarter apart fit too many grids by chance; sixteen do not.
  std::vector<double> quarters;
  for (int k = 1; k <= 16; ++k) quarters.push_back(0.5 * k);
  EXPECT_FALSE(findTempo(std::vector<double>(quarters.begin(), quarters.begin() + 8)).found);
  const TempoSearchResult sixteen = findTempo(quarters);
  EXPECT_TRUE(sixteen.found);
  EXPECT_NEAR(sixteen.bpm, 120.0, 0.05);
}

}  // namespace
}  // namespace talvoro
