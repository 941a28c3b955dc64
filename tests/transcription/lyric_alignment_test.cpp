// Aligning the morae of the lyrics to candidate boundaries: each mora goes to
// the cue its onset looks for, every gap parts two syllables, and a count the
// candidates cannot hold is refused.

#include "transcription/lyric_alignment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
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

TEST(LyricAlignment, AShortGapIsAWeakerMarkOfAnUnvoicedConsonantThanARest) {
  // A stretch from frame 0 with a dip ending at 20, a gap at 40 and a rest
  // before 80, and a fainter dip at 100. The lyrics (あ れ さ み) put れ at
  // the gap and さ after the rest; were the short gap as clear a mark of an
  // unvoiced consonant as the rest, さ would take the gap and the whole
  // phrase would move one mora ahead.
  BoundaryCandidate faintDip = dipAt(100);
  faintDip.dip = 0.5;
  const std::vector<MoraOnset> morae{vowel, voiced, unvoiced, voiced};
  const struct {
    std::string name;
    double shortGapSilence;
    std::vector<std::size_t> chosen;
  } cases[] = {
      {"a gap shorter than an unvoiced consonant's", 0.8, {0, 2, 3, 4}},
      {"a gap as long as one", 2.0, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoundaryCandidate shortGap = gapAt(40);
    shortGap.found = false;
    shortGap.silence = c.shortGapSilence;
    BoundaryCandidate rest = gapAt(80);
    rest.found = false;
    const std::vector<BoundaryCandidate> candidates{gapAt(0), dipAt(20), shortGap, rest, faintDip};
    const auto chosen = alignMorae(candidates, morae, 6);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, c.chosen);
  }
}

TEST(LyricAlignment, LetsASyllableSpanAGapShorterThanAnUnvoicedConsonant) {
  // Gaps of a few frames (the tracker losing the voice inside a loud vowel,
  // or a short voiced fragment between two such gaps) are optional: a
  // syllable may span them, at a cost. A gap as long as an unvoiced
  // consonant's is still always a boundary.
  const auto shortGapAt = [](std::int32_t frame) {
    BoundaryCandidate c = gapAt(frame);
    c.silence = 0.8;
    return c;
  };
  BoundaryCandidate clearDip = dipAt(40);
  clearDip.pitch = 2.0;
  clearDip.found = true;
  const struct {
    std::string name;
    std::vector<BoundaryCandidate> candidates;
    std::vector<MoraOnset> morae;
    std::vector<std::int32_t> ends;
    std::optional<std::vector<std::size_t>> chosen;
  } cases[] = {
      {"fewer morae than stretches",
       {gapAt(0), shortGapAt(60), gapAt(100)},
       {unvoiced, unvoiced},
       {},
       std::vector<std::size_t>{0, 2}},
      {"with the stretches' ends",
       {gapAt(0), shortGapAt(60), gapAt(100)},
       {unvoiced, unvoiced},
       {58, 90, 150},
       std::vector<std::size_t>{0, 2}},
      {"a voiced fragment between two short gaps",
       {gapAt(0), shortGapAt(50), shortGapAt(58), gapAt(100)},
       {unvoiced, unvoiced},
       {},
       std::vector<std::size_t>{0, 3}},
      {"the mora count needs it",
       {gapAt(0), shortGapAt(60), gapAt(100)},
       {unvoiced, unvoiced, unvoiced},
       {},
       std::vector<std::size_t>{0, 1, 2}},
      {"a clearer cue draws the mora over it",
       {gapAt(0), clearDip, shortGapAt(60), gapAt(100)},
       {unvoiced, voiced, unvoiced},
       {},
       std::vector<std::size_t>{0, 1, 3}},
      {"a plain dip does not",
       {gapAt(0), dipAt(40), shortGapAt(60), gapAt(100)},
       {unvoiced, voiced, unvoiced},
       {},
       std::vector<std::size_t>{0, 2, 3}},
      {"a full gap is never spanned",
       {gapAt(0), gapAt(60), gapAt(100)},
       {unvoiced, unvoiced},
       {},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(alignMorae(c.candidates, c.morae, 6, c.ends), c.chosen);
  }
  EXPECT_FALSE(forcedGap(shortGapAt(60)));
  EXPECT_TRUE(forcedGap(gapAt(60)));
  EXPECT_FALSE(forcedGap(dipAt(60)));
}

TEST(LyricAlignment, WeighsHowLongEachSyllableLasts) {
  // Two stretches of 0-100 and 200-300 frames and three morae: the second
  // stretch holds a second syllable only at a faint dip (half a dip's cue),
  // the first one has a clear dip at frame 10. Without the stretches' ends
  // the clear dip wins; with them a 10-frame syllable beside 90- and
  // 100-frame ones costs more than the faint dip is worth.
  BoundaryCandidate faint = dipAt(250);
  faint.dip = 0.5;
  const std::vector<BoundaryCandidate> candidates{gapAt(0), dipAt(10), gapAt(200), faint};
  const std::vector<MoraOnset> morae{unvoiced, voiced, voiced};
  const std::vector<std::int32_t> ends{100, 300};
  const struct {
    std::string name;
    std::vector<std::int32_t> ends;
    std::vector<std::size_t> chosen;
  } cases[] = {
      {"without the ends", {}, {0, 1, 2}},
      {"ends of another count", {100}, {0, 1, 2}},
      {"stretches of no length", {0, 200}, {0, 1, 2}},
      {"with the ends", ends, {0, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chosen = alignMorae(candidates, morae, 6, c.ends);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, c.chosen);
  }
  // Even lengths cost nothing more than the cues decide: the clear dip at 50
  // halves the first stretch.
  const std::vector<BoundaryCandidate> even{gapAt(0), dipAt(50), gapAt(200), faint};
  EXPECT_EQ(alignMorae(even, morae, 6, ends), (std::vector<std::size_t>{0, 1, 2}));
  // Every gap is still chosen, and what cannot be held is refused.
  EXPECT_EQ(alignMorae(candidates, std::vector{unvoiced, unvoiced}, 6, ends),
            (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(alignMorae(candidates, std::vector{unvoiced}, 6, ends), std::nullopt);
}

// Levels of a voiced stretch from frame 0 to `frames`: 70 dB, with the
// given frames set apart.
std::vector<float> levelsOf(std::size_t frames,
                            const std::vector<std::pair<std::size_t, float>>& set) {
  std::vector<float> levels(frames, 70.0f);
  for (const auto& [frame, level] : set) levels[frame] = level;
  return levels;
}

std::vector<float> riseOf(const std::vector<float>& levels) {
  std::vector<float> rise(levels.size(), 0.0f);
  for (std::size_t k = 1; k + 1 < levels.size(); ++k) rise[k] = levels[k + 1] - levels[k - 1];
  return rise;
}

TEST(LyricAlignment, FallsBackOnFaintDipsInsideAStretch) {
  const struct {
    std::string name;
    std::vector<std::pair<std::size_t, float>> set;
    std::vector<std::int32_t> faintFrames;
  } cases[] = {
      {"a 3 dB dip rising back at 41", {{39, 68.0f}, {40, 67.0f}, {41, 68.5f}}, {41}},
      {"a 1 dB dip is none", {{40, 69.0f}}, {}},
      {"too near the stretch's start", {{3, 66.0f}}, {}},
      {"too near its end", {{96, 66.0f}}, {}},
      {"two dips", {{30, 66.0f}, {70, 66.0f}}, {31, 71}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> levels = levelsOf(100, c.set);
    std::vector<BoundaryCandidate> candidates{gapAt(0)};
    addFaintDips(candidates, std::vector<std::int32_t>{100}, levels, riseOf(levels), 6);
    std::vector<std::int32_t> frames;
    for (const BoundaryCandidate& candidate : candidates) {
      if (candidate.gap) continue;
      frames.push_back(candidate.frame);
      EXPECT_GT(candidate.dip, 0.0);
      EXPECT_LE(candidate.dip, 0.5);
      EXPECT_FALSE(candidate.found);
    }
    EXPECT_EQ(frames, c.faintFrames);
  }
  // A dip beside a candidate already there adds none.
  const std::vector<float> levels = levelsOf(100, {{40, 66.0f}});
  std::vector<BoundaryCandidate> candidates{gapAt(0), dipAt(42)};
  addFaintDips(candidates, std::vector<std::int32_t>{100}, levels, riseOf(levels), 6);
  EXPECT_EQ(candidates.size(), 2u);
}

TEST(LyricAlignment, HearsNoSyllableInAMurmurFarBelowItsVowel) {
  // A stretch from frame 10 to 100 whose first 20 frames are a murmur 40 dB
  // below the vowel: its first syllable can begin where the vowel does.
  std::vector<float> levels(100, 0.0f);
  for (std::size_t k = 10; k < 100; ++k) levels[k] = k < 30 ? 30.0f : 70.0f;
  EXPECT_EQ(audibleStart(levels, 10, 100, 6), 30);
  // A quieter note (20 dB down) is sung, not a murmur.
  std::vector<float> quiet = levels;
  for (std::size_t k = 10; k < 30; ++k) quiet[k] = 50.0f;
  EXPECT_EQ(audibleStart(quiet, 10, 100, 6), 10);
  // Less than a shortest note left after the murmur: the stretch starts
  // where it did.
  EXPECT_EQ(audibleStart(levels, 10, 34, 6), 10);
}

}  // namespace
}  // namespace talvoro
