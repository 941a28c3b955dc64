// How well the octave check does on generated singing with a known F0.
//
// The table of every kind of voice (gross errors before and after, octave
// errors fixed, correct frames changed) is printed by
//   build/release/tests/pitch/pitch_tests --gtest_filter='OctaveCheckQuality.*'
// and the tests hold the figures the check reaches at a margin that catches a
// real regression.

#include <gtest/gtest.h>

#include <iostream>

#include "octave_voices.h"

namespace talvoro::testing {
namespace {

struct ScoredVoices {
  std::vector<OctaveVoice> voices = octaveVoices();
  std::vector<OctaveScore> scores;
  ScoredVoices() {
    for (const OctaveVoice& voice : voices) scores.push_back(scoreOctaveCheck(voice));
  }
};

const ScoredVoices& scoredVoices() {
  static const ScoredVoices scored;
  return scored;
}

TEST(OctaveCheckQuality, PrintsTheTable) {
  const ScoredVoices& s = scoredVoices();
  std::cout << octaveScoreTable(s.voices, s.scores);
  for (const OctaveScore& score : s.scores) EXPECT_GT(score.judged, 200);
}

// The aims on every kind of voice: at least 90 % of the tracker's octave
// errors fixed, at most 0.1 % of its correct voiced frames changed (and of
// the frames of the true F0 when the check is run on that), and no
// voice left with more gross errors than it had.
TEST(OctaveCheckQuality, FixesNineInTenOctaveErrorsAndChangesNoCorrectFrame) {
  const ScoredVoices& s = scoredVoices();
  int provokedErrors = 0;
  for (std::size_t i = 0; i < s.voices.size(); ++i) {
    const OctaveScore& score = s.scores[i];
    SCOPED_TRACE(s.voices[i].name);
    EXPECT_LE(score.correctChanged * 1000, score.correctBefore);
    EXPECT_LE(score.truthChanged * 1000, score.truthJudged);
    EXPECT_LE(score.grossAfter, score.grossBefore);
    // Kinds with only a handful of errors (a vibrato onset) are not judged on
    // their fraction.
    if (score.octaveErrorsBefore >= 20) {
      EXPECT_GE(score.octaveErrorsFixed * 10, score.octaveErrorsBefore * 9);
    }
    if (s.voices[i].provokes) provokedErrors += score.octaveErrorsBefore;
  }
  // The provoking voices do provoke: the figures above mean something.
  EXPECT_GT(provokedErrors, 2000);
}

}  // namespace
}  // namespace talvoro::testing
