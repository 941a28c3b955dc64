#include "quality/take_measures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "quality/generated_takes.h"
#include "support/wav_fixture.h"

namespace talvoro::quality {
namespace {

// Eight legato notes of the old test voice: the program's own path finds
// every one, with and without lyrics, and the octave check has nothing to
// mend on it.
TEST(TakeMeasures, ScoresTheWholePathOnATakeItTranscribesNoteForNote) {
  testing::NotePlan plan;
  plan.count = 8;
  plan.phraseNotes = 4;
  GeneratedCondition condition{"short", {}, 1};
  condition.recipe.notes = testing::planNotes(plan);
  condition.recipe.jitterCents = 8.0;
  testing::TempDir dir;
  const QualityTake take = writeGeneratedTake(condition, dir.path("."));
  ASSERT_EQ(take.notes.size(), 8u);
  EXPECT_EQ(take.notes[0].lyric, "あ");

  const TakeMeasures m = measureTake(take, nullptr);
  ASSERT_TRUE(m.analysed) << m.failure;
  EXPECT_EQ(m.notes.trueNotes, 8);
  EXPECT_EQ(m.exported.size(), 8u);
  EXPECT_DOUBLE_EQ(m.onsets.fMeasure(), 1.0);
  EXPECT_DOUBLE_EQ(m.notes.fMeasure(), 1.0);
  EXPECT_DOUBLE_EQ(m.lyricNotes.fMeasure(), 1.0);
  EXPECT_LT(std::fabs(m.onsets.medianOnsetErrorMs()), 20.0);
  ASSERT_TRUE(m.octaveCheckScored);
  EXPECT_GT(m.octaveCheck.scoredFrames, 250);  // 3.2 s of notes less the phrase edges
  EXPECT_EQ(m.octaveCheck.grossBefore, 0);
  EXPECT_EQ(m.octaveCheck.correctChanged, 0);
}

TEST(TakeMeasures, ARecordingThatCannotBeReadIsNamed) {
  testing::TempDir dir;
  QualityTake take;
  take.name = "gone";
  take.recordingPath = dir.path("gone.wav");
  const TakeMeasures m = measureTake(take, nullptr);
  EXPECT_FALSE(m.analysed);
  EXPECT_NE(m.failure.find("gone.wav: "), std::string::npos) << m.failure;
}

}  // namespace
}  // namespace talvoro::quality
