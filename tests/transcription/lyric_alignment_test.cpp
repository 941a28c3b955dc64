// Aligning the morae of the lyrics to candidate boundaries: each mora goes to
// the cue its onset looks for, every gap parts two syllables, and a count the
// candidates cannot hold is refused.

#include "transcription/lyric_alignment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace talvoro {
namespace {

BoundaryCandidate gapAt(std::int32_t frame) { return {frame, true, 0.0, 0.0, 0.0, true}; }
BoundaryCandidate dipAt(std::int32_t frame) { return {frame, false, 0.0, 2.0, 0.0, false}; }
BoundaryCandidate changeAt(std::int32_t frame) { return {frame, false, 0.0, 0.0, 2.0, false}; }
BoundaryCandidate pitchAt(std::int32_t frame) { return {frame, false, 1.0, 0.0, 0.0, true}; }

constexpr auto unvoiced = MoraOnset::unvoicedConsonant;
constexpr auto voiced = MoraOnset::voicedConsonant;
constexpr auto vowel = MoraOnset::vowel;
constexpr auto held = MoraOnset::held;

TEST(LyricAlignment, GivesEachMoraTheCueItsOnsetLooksFor) {
  // One voiced stretch from frame 0 with a consonant's dip ending at 40, a
  // change of vowel at 80 and a pitch step at 120, and a second stretch from
  // frame 200.
  const std::vector<BoundaryCandidate> candidates{gapAt(0), dipAt(40), changeAt(80), pitchAt(120),
                                                  gapAt(200)};
  const struct {
    std::string name;
    std::vector<MoraOnset> morae;
    std::vector<std::size_t> chosen;
  } cases[] = {
      {"か な", {unvoiced, voiced, unvoiced}, {0, 1, 4}},
      {"か あ", {unvoiced, vowel, unvoiced}, {0, 2, 4}},
      {"か ー", {unvoiced, held, unvoiced}, {0, 3, 4}},
      {"か な あ", {unvoiced, voiced, vowel, unvoiced}, {0, 1, 2, 4}},
      {"every cue", {unvoiced, voiced, vowel, held, unvoiced}, {0, 1, 2, 3, 4}},
      {"one mora a stretch", {unvoiced, unvoiced}, {0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chosen = alignMorae(candidates, c.morae, 6);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, c.chosen);
  }
}

TEST(LyricAlignment, KeepsEverySyllableAShortestNoteLong) {
  // The dip at frame 3 lies too close to the stretch's start to begin a note.
  const std::vector<BoundaryCandidate> candidates{gapAt(0), dipAt(3), changeAt(50)};
  const auto chosen = alignMorae(candidates, std::vector{unvoiced, voiced}, 6);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, (std::vector<std::size_t>{0, 2}));
}

TEST(LyricAlignment, RefusesWhatTheCandidatesCannotHold) {
  const std::vector<BoundaryCandidate> candidates{gapAt(0), dipAt(40), gapAt(100)};
  const struct {
    std::string name;
    std::vector<BoundaryCandidate> candidates;
    std::vector<MoraOnset> morae;
  } cases[] = {
      {"fewer morae than stretches", candidates, {vowel}},
      {"more morae than candidates", candidates, {vowel, vowel, vowel, vowel}},
      {"no mora", candidates, {}},
      {"no candidate", {}, {vowel}},
      {"the first candidate is no gap", {dipAt(0), dipAt(40)}, {vowel, vowel}},
      {"too close to hold both", {gapAt(0), dipAt(4)}, {vowel, vowel}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(alignMorae(c.candidates, c.morae, 6), std::nullopt);
  }
}

TEST(LyricAlignment, PrefersABoundaryFoundWithoutTheLyrics) {
  BoundaryCandidate found = changeAt(40);
  found.change = 1.5;  // a weaker change of vowel, but found
  found.found = true;
  const std::vector<BoundaryCandidate> candidates{gapAt(0), found, changeAt(80)};
  const auto chosen = alignMorae(candidates, std::vector{vowel, vowel}, 6);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, (std::vector<std::size_t>{0, 1}));
  EXPECT_GT(cueFit(found, vowel), cueFit(changeAt(80), vowel));
}

}  // namespace
}  // namespace talvoro
