// The note choice: the histogram vote over a note's frames, the pitch of
// notes without a vote, and the substitution of indices above a ceiling.

#include "transcription/note_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace talvoro {
namespace {

const float invLn2 = 1.0f / static_cast<float>(std::log(2.0));

// A frequency whose semitone above 55 Hz is `semitones`.
float hzAt(float semitones) { return 55.0f * std::pow(2.0f, semitones / 12.0f); }

std::vector<float> frames(std::initializer_list<std::pair<int, float>> runs) {
  std::vector<float> f0;
  for (const auto& [count, hz] : runs) f0.insert(f0.end(), static_cast<std::size_t>(count), hz);
  return f0;
}

TEST(NoteChoice, SemitonesUseTheDoubleLogarithmRoundedToFloat) {
  // ln of the single-precision ratio in double precision, held as a float; at
  // these frequencies the float logarithm lands one step away. The constant
  // every step uses is the single-precision quotient.
  EXPECT_EQ(talvoro::invLn2, invLn2);
  for (const float hz : {0x1.bba718p+7f, 0x1.bc636ep+7f, 40.0042f, 1234.5f}) {
    const float ratio = hz / 55.0f;
    const float expected =
        static_cast<float>(std::log(static_cast<double>(ratio))) * invLn2 * 12.0f;
    EXPECT_EQ(semitonesAbove55(hz, invLn2), expected) << hz;
  }
}

TEST(NoteChoice, TheMostFrequentSemitoneOfTheVoicedFramesWins) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<float> f0;
    int bins;
    std::optional<std::int32_t> expected;
  };
  const Case cases[] = {
      {"a tie goes to the higher bin", frames({{5, hzAt(20.1f)}, {5, hzAt(21.9f)}}), 50, 22},
      {"the majority wins", frames({{6, hzAt(30.2f)}, {4, hzAt(31.0f)}}), 50, 30},
      {"unvoiced frames do not vote", frames({{8, 0.0f}, {2, hzAt(12.3f)}}), 50, 12},
      {"only unvoiced frames give no vote", frames({{10, 0.0f}}), 50, std::nullopt},
      {"no frame gives no vote", {}, 50, std::nullopt},
      {"NaN and infinity do not vote", frames({{3, nan}, {3, inf}, {1, hzAt(5.0f)}}), 50, 5},
      {"below 55 Hz votes for bin 0, never chosen", frames({{10, 20.0f}}), 50, std::nullopt},
      {"above the bins votes for the top bin", frames({{10, 2500.0f}}), 50, 49},
      {"the wider histogram holds it", frames({{10, 2500.0f}}), 70, 66},
      {"absurd F0 from a damaged file", frames({{10, 1.0e30f}}), 70, 69},
      {"halves round up on the first decimal", frames({{4, hzAt(17.52f)}}), 50, 18},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mostFrequentSemitone(c.f0, invLn2, c.bins), c.expected) << c.name;
  }
}

// `count` frames of a vibrato of `cents` around `centre` semitones at
// `rateHz`, 10 ms apart, starting at `phase` radians.
std::vector<float> vibrato(int count, float centre, double cents, double rateHz,
                           double phase = 0.0) {
  std::vector<float> f0;
  f0.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const double swing = cents / 100.0 * std::sin(2.0 * M_PI * rateHz * 0.01 * k + phase);
    f0.push_back(hzAt(centre + static_cast<float>(swing)));
  }
  return f0;
}

// `count` frames gliding evenly from semitone `from` to `to`.
std::vector<float> glide(int count, float from, float to) {
  std::vector<float> f0;
  f0.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    f0.push_back(hzAt(from + (to - from) * static_cast<float>(k) / count));
  return f0;
}

std::vector<float> joined(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(NoteChoice, TheSteadyPartTakesTheCentreOfAWideVibrato) {
  constexpr int half = 8;  // half of a 160 ms window of 10 ms frames
  struct Case {
    const char* name;
    std::vector<float> f0;
    std::optional<std::int32_t> plain;   // the export's vote
    std::optional<std::int32_t> steady;  // the steady part's
  };
  // A ±90 cent vibrato slightly above semitone 30 dwells more at the upper
  // crest, which rounds to 31.
  const Case cases[] = {
      {"a wide vibrato's crests split the plain vote", vibrato(60, 30.15f, 90.0, 5.5), 31, 30},
      {"the centre holds after a glide into the vibrato",
       joined(glide(15, 24.0f, 30.15f), vibrato(45, 30.15f, 90.0, 5.5)), 31, 30},
      {"a narrow vibrato keeps the plain vote", vibrato(60, 30.3f, 30.0, 5.5), 30, 30},
      {"a glide over most of a short note keeps the plain vote",
       joined(glide(15, 40.0f, 29.0f), frames({{6, hzAt(29.0f)}})), 29, 29},
      {"a plain majority stands", frames({{6, hzAt(30.4f)}, {4, hzAt(30.6f)}}), 30, 30},
      {"unvoiced frames do not vote", joined(frames({{5, 0.0f}}), vibrato(60, 30.15f, 90.0, 5.5)),
       31, 30},
      {"no voiced frame gives no vote", frames({{10, 0.0f}}), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mostFrequentSemitone(c.f0, invLn2, 50), c.plain) << c.name;
    EXPECT_EQ(steadySemitone(c.f0, invLn2, 50, half), c.steady) << c.name;
    EXPECT_EQ(steadySemitone(c.f0, invLn2, 50, 0), c.plain) << c.name << ", no window";
  }
}

TEST(NoteChoice, NotesWithoutAVoteTakeASungNeighbour) {
  using Votes = std::vector<std::optional<std::int32_t>>;
  struct Case {
    const char* name;
    Votes votes;
    std::vector<std::int32_t> expected;
  };
  const auto none = std::nullopt;
  const Case cases[] = {
      {"leading silence takes the first sung note", {none, none, 24, 30}, {24, 24, 24, 30}},
      {"silence after a note takes that note", {24, none, 30}, {24, 24, 30}},
      {"trailing silence takes the last note", {30, 24, none, none}, {30, 24, 24, 24}},
      {"nothing sung gives MIDI note 60", {none, none}, {unsungNoteIndex, unsungNoteIndex}},
      {"no notes", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pitchUnsungNotes(c.votes), c.expected) << c.name;
  }
  EXPECT_EQ(unsungNoteIndex + midiNoteOfIndex0, 60);
}

TEST(NoteChoice, IndicesAboveTheCeilingTakeANeighbours) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> indices;
    std::vector<std::int32_t> expected;
  };
  const Case cases[] = {
      {"below the ceiling nothing changes", {10, 65, 30}, {10, 65, 30}},
      {"a high note takes the previous one", {40, 69, 66, 20}, {40, 40, 40, 20}},
      {"a first high note takes the first later usable one", {69, 69, 27, 69}, {27, 27, 27, 27}},
      {"with none usable the ceiling itself", {69, 68}, {65, 65}},
      {"one high note alone", {67}, {65}},
      {"no notes", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> indices = c.indices;
    substituteHighNotes(indices, 65);
    EXPECT_EQ(indices, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace talvoro
