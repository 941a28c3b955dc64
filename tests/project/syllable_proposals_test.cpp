// Syllable proposals on tracks written in code: each case is a contour whose
// notes are known frame for frame.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "transcription/syllable_proposals.h"

namespace talvoro {

// Contours built from small per-frame functions go through proposeSyllables, and the half-open
// frame ranges that come back are checked against notes known in advance. A table of shapes covers
// splitting, joining and octave folding without a target count, and a shared three-note contour
// covers merging and splitting towards one. Seeded random tracks then check only order and bounds,
// and the last test changes the frame period alone. This printer sits outside the unnamed
// namespace, beside FrameRange, so that GoogleTest finds it by argument-dependent lookup and a
// failure shows ranges such as [10, 40).
void PrintTo(const FrameRange& range, std::ostream* out) {
  *out << "[" << range.start << ", " << range.end << ")";
}

namespace {

constexpr double pi = 3.14159265358979323846;

// Tracks of `frames` frames at 10 ms: F0 from `hz(k)` (0 = unvoiced), volume 40
// unless `volume(k)` says otherwise. Volume frame k is measured around the
// start of frame k + 1, so a dip in volume frame 59 is heard at frame 60.
struct Tracks {
  std::vector<float> f0;
  std::vector<std::int8_t> volume;
  Tracks(
      int frames, const std::function<double(int)>& hz,
      const std::function<int(int)>& level = [](int) { return 40; }) {
    // One pass fills both vectors, so they have the same length. Levels are narrowed to eight
    // bits, so a volume function has to stay within -128..127.
    for (int k = 0; k < frames; ++k) {
      f0.push_back(static_cast<float>(hz(k)));
      volume.push_back(static_cast<std::int8_t>(level(k)));
    }
  }
  // Asks for the whole track at 10 ms a frame. Without a target the notes found stand as they are;
  // with one they are merged or split towards that count.
  ProposalResult propose(std::optional<int> target = std::nullopt) const {
    return proposeSyllables({f0, volume, 0.01}, {0, static_cast<std::int32_t>(f0.size())}, target);
  }
};

// Equal temperament from MIDI 69 = 440 Hz. Twelve steps double the frequency, so note(57) is 220
// Hz and note(81) 880 Hz, the octaves the folding cases use.
double note(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

struct ShapeCase {
  std::string name;
  Tracks tracks;
  std::vector<FrameRange> expected;
};

std::vector<ShapeCase> shapeCases() {
  const auto voicedBetween = [](int from, int to, double hz) {
    return [=](int k) { return k >= from && k < to ? hz : 0.0; };
  };
  std::vector<ShapeCase> cases;
  cases.push_back(
      {"two notes parted by a two-frame gap",
       Tracks(100,
              [](int k) { return (k >= 10 && k < 40) || (k >= 42 && k < 80) ? note(60) : 0.0; }),
       {{10, 40}, {42, 80}}});
  cases.push_back({"a one-frame dropout does not split",
                   Tracks(100, [](int k) { return k >= 10 && k < 80 && k != 40 ? note(60) : 0.0; }),
                   {{10, 80}}});
  cases.push_back(
      {"a 50 ms run is dropped, a 60 ms run kept",
       Tracks(100,
              [](int k) { return (k >= 10 && k < 15) || (k >= 40 && k < 46) ? note(60) : 0.0; }),
       {{40, 46}}});
  cases.push_back(
      {"a step is split where it crosses the middle",
       Tracks(120, [](int k) { return k < 10 || k >= 110 ? 0.0
                                      : k < 60           ? note(60)
                                                         : note(62); }),
       {{10, 60}, {60, 110}}});
  cases.push_back({"a glide is split at its midpoint",
                   Tracks(120,
                          [](int k) {
                            if (k < 10 || k >= 110) return 0.0;
                            const double t = std::clamp((k - 50) / 21.0, 0.0, 1.0);
                            return note(60 + 4 * t);
                          }),
                   {{10, 61}, {61, 110}}});
  cases.push_back({"wide vibrato at 4 Hz is one note",
                   Tracks(160,
                          [](int k) {
                            return k < 10 || k >= 150
                                       ? 0.0
                                       : note(64 + std::sin(2 * pi * 4.0 * k * 0.01));
                          }),
                   {{10, 150}}});
  cases.push_back({"wide vibrato at 8 Hz is one note",
                   Tracks(160,
                          [](int k) {
                            return k < 10 || k >= 150
                                       ? 0.0
                                       : note(64 + std::sin(2 * pi * 8.0 * k * 0.01));
                          }),
                   {{10, 150}}});
  cases.push_back(
      {"slow drift of 50 cents is one note",
       Tracks(220, [](int k) { return k < 10 || k >= 210 ? 0.0 : note(64 + 0.5 * k / 200.0); }),
       {{10, 210}}});
  cases.push_back({"a 120 ms octave error inside a note is folded back",
                   Tracks(120,
                          [](int k) {
                            return k < 10 || k >= 110 ? 0.0
                                                      : (k >= 50 && k < 62 ? note(57) : note(69));
                          }),
                   {{10, 110}}});
  cases.push_back(
      {"an octave error at the start of a note is folded back",
       Tracks(120, [](int k) { return k < 10 || k >= 110 ? 0.0 : (k < 20 ? note(81) : note(69)); }),
       {{10, 110}}});
  cases.push_back(
      {"a held octave leap is two notes",
       Tracks(120, [](int k) { return k < 10 || k >= 110 ? 0.0 : (k < 60 ? note(57) : note(69)); }),
       {{10, 60}, {60, 110}}});
  cases.push_back({"a volume dip on one pitch parts a repeated syllable",
                   Tracks(120, voicedBetween(10, 110, note(62)),
                          [](int k) { return k == 59                 ? 20
                                             : std::abs(k - 59) == 1 ? 26
                                                                     : 40; }),
                   {{10, 60}, {60, 110}}});
  cases.push_back({"a shallow dip does not",
                   Tracks(120, voicedBetween(10, 110, note(62)),
                          [](int k) { return std::abs(k - 60) <= 1 ? 32 : 40; }),
                   {{10, 110}}});
  cases.push_back({"a quieter vowel held between louder notes on one pitch is no repeat",
                   Tracks(140, voicedBetween(10, 130, note(62)),
                          [](int k) { return k < 46 || k >= 85 ? 40
                                             : k == 65         ? 25
                                                               : 26; }),
                   {{10, 130}}});
  cases.push_back({"nothing voiced proposes nothing", Tracks(50, [](int) { return 0.0; }), {}});
  return cases;
}

TEST(SyllableProposals, FindTheNotesOfKnownShapes) {
  for (const ShapeCase& c : shapeCases()) {
    SCOPED_TRACE(c.name);
    const ProposalResult result = c.tracks.propose();
    EXPECT_EQ(result.syllables, c.expected);
    EXPECT_EQ(result.foundCount, static_cast<int>(c.expected.size()));
    // With no target there is no count to miss, so this holds even for the case that finds
    // nothing.
    EXPECT_TRUE(result.countMatched);
  }
}

TEST(SyllableProposals, StayInsideTheRangeAskedFor) {
  // Three notes a whole tone apart, 60 frames each.
  const Tracks tracks(200, [](int k) {
    const int step = k / 60;
    return k >= 10 && k < 190 ? note(60.0 + 2.0 * step) : 0.0;
  });
  const ProposalResult result = proposeSyllables({tracks.f0, tracks.volume, 0.01}, {70, 150});
  ASSERT_FALSE(result.syllables.empty());
  EXPECT_EQ(result.syllables.front().start, 70);
  EXPECT_EQ(result.syllables.back().end, 150);
  // A range beyond the tracks is cut to them.
  EXPECT_TRUE(proposeSyllables({tracks.f0, tracks.volume, 0.01}, {300, 400}).syllables.empty());
}

// Three notes: 60 | gap | 62 then 64 legato, the last with a dip inside.
Tracks threeNotes() {
  // The dip is only 6 below the level around it, too shallow to part the last note by itself: the
  // count found stays 3. It matters only when a target forces a split.
  return Tracks(
      260,
      [](int k) {
        if (k < 10 || (k >= 70 && k < 80) || k >= 250) return 0.0;
        return k < 70 ? note(60) : k < 140 ? note(62) : note(64);
      },
      [](int k) { return std::abs(k - 200) <= 2 ? 34 : 40; });
}

TEST(SyllableProposals, ATargetCountMergesTheWeakestBoundaryFirst) {
  const ProposalResult two = threeNotes().propose(2);
  // The found count is the one before merging, so it stays 3 though two ranges are returned.
  EXPECT_EQ(two.foundCount, 3);
  EXPECT_TRUE(two.countMatched);
  // The pitch boundary at 140 goes before the unvoiced gap.
  EXPECT_EQ(two.syllables, (std::vector<FrameRange>{{10, 70}, {80, 250}}));
  const ProposalResult one = threeNotes().propose(1);
  // Merging across the gap takes in its unvoiced frames 70 to 79.
  EXPECT_EQ(one.syllables, (std::vector<FrameRange>{{10, 250}}));
}

TEST(SyllableProposals, ATargetCountSplitsTheLongestAtItsQuietestFrame) {
  // The last note is the longest, 110 frames against 60 for each of the others, so it is the one
  // to be split.
  const ProposalResult four = threeNotes().propose(4);
  EXPECT_TRUE(four.countMatched);
  // The quietest volume frames are 198 to 202: the first is heard at 199.
  EXPECT_EQ(four.syllables, (std::vector<FrameRange>{{10, 70}, {80, 140}, {140, 199}, {199, 250}}));
}

TEST(SyllableProposals, AnUnreachableTargetIsReported) {
  // Fifteen frames are 150 ms. Three notes of 60 ms, the shortest run the shape table keeps, would
  // need 18.
  const Tracks shortNote(40, [](int k) { return k >= 10 && k < 25 ? note(60) : 0.0; });
  const ProposalResult result = shortNote.propose(3);
  EXPECT_FALSE(result.countMatched);
  EXPECT_EQ(result.targetCount, 3);
  // Split once; neither half is long enough to split again.
  EXPECT_EQ(result.syllables.size(), 2u);
  EXPECT_FALSE(threeNotes().propose(0).countMatched);
}

// Any tracks, however damaged (a project file can hold anything), give
// ordered, disjoint proposals inside the range, with or without a target.
TEST(SyllableProposals, AnyTracksGiveOrderedDisjointRanges) {
  const float odd[] = {0.0f,
                       -5.0f,
                       1e30f,
                       std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN(),
                       0.001f,
                       3000.0f};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    unsigned state = seed;
    // A linear congruential generator on unsigned arithmetic, which wraps by definition. A seed
    // gives the same tracks on every run, so the traced seed is enough to repeat a failure.
    const auto next = [&state] { return state = state * 1103515245u + 12345u; };
    const int frames = 50 + static_cast<int>(next() % 400);
    std::vector<float> f0(static_cast<std::size_t>(frames));
    std::vector<std::int8_t> volume(static_cast<std::size_t>(frames));
    for (int k = 0; k < frames; ++k) {
      // The low bits of such a generator repeat after short periods, so they are dropped.
      const unsigned r = next() >> 8;
      // One value of r in five picks an odd frequency. Five and the table's seven entries share no
      // factor, so all of them can be reached; the rest lie in 80..779 Hz.
      f0[static_cast<std::size_t>(k)] =
          r % 5 == 0 ? odd[r % std::size(odd)] : static_cast<float>(80 + (r % 700));
      // The sum runs from -64 to 135, and what exceeds 127 wraps to a negative level: 135 becomes
      // -121.
      volume[static_cast<std::size_t>(k)] =
          static_cast<std::int8_t>(static_cast<int>(r % 200) - 64);
    }
    // The start lies in -20..39 and the end up to 499 frames later, so ranges may begin before the
    // tracks, run past them or be empty.
    const std::int32_t from = static_cast<std::int32_t>(next() % 60) - 20;
    const std::int32_t to = from + static_cast<std::int32_t>(next() % 500);
    for (const std::optional<int> target : {std::optional<int>{}, std::optional<int>{7}}) {
      const ProposalResult result = proposeSyllables({f0, volume, 0.01}, {from, to}, target);
      // Starting from the clipped range start lets one comparison check both the lower bound and
      // the order. Ranges may touch but not overlap.
      std::int32_t previousEnd = std::max(from, 0);
      for (const FrameRange& range : result.syllables) {
        EXPECT_GE(range.start, previousEnd);
        EXPECT_LT(range.start, range.end);
        EXPECT_LE(range.end, std::min(to, frames));
        previousEnd = range.end;
      }
    }
  }
}

TEST(SyllableProposals, TheThresholdsFollowTheFramePeriod) {
  // Six frames of 9.977 ms are 59.9 ms: still a note at that period's rounding.
  const Tracks tracks(40, [](int k) { return k >= 10 && k < 16 ? note(60) : 0.0; });
  // The six voiced frames stay the same and only the period varies, so the note's length in
  // seconds decides.
  const auto at = [&](double period) {
    return proposeSyllables({tracks.f0, tracks.volume, period}, {0, 40}).syllables.size();
  };
  EXPECT_EQ(at(220.0 / 22050.0), 1u);
  EXPECT_EQ(at(0.005), 0u);  // 30 ms
  EXPECT_EQ(at(0.02), 1u);   // 120 ms
}

}  // namespace
}  // namespace talvoro
