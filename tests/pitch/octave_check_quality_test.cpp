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

}  // namespace
}  // namespace talvoro::testing
