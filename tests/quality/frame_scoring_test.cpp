#include "support/frame_scoring.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvoro::testing {
namespace {

// Ten frames of a 200 Hz note around unscored and unvoiced ones: the
// tracker doubles frames 2-4 and halves frame 5; the check mends 2-3 and 5,
// leaves 4, and doubles the right frame 7.
TEST(FrameScoring, CountsTheErrorsTheCheckMendsAndTheRightFramesItChanges) {
  const std::vector<float> truth = {-1, 0, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200};
  const std::vector<float> before = {400, 200, 400, 400, 400, 100, 200, 200, 0, 210, 250, 200};
  const std::vector<float> after = {200, 200, 200, 200, 400, 200, 200, 400, 0, 210, 250, 200};
  const FrameCheckScore s = scoreFrames(truth, before, after);
  // Frame 0 is not scored, 1 is unvoiced in truth, 8 unvoiced in the track.
  EXPECT_EQ(s.scoredFrames, 9);
  EXPECT_EQ(s.grossBefore, 5);  // 2, 3, 4, 5 and 10 (25 % off, no octave)
  EXPECT_EQ(s.octaveErrorsBefore, 4);
  EXPECT_EQ(s.octaveErrorsFixed, 3);
  EXPECT_EQ(s.correctBefore, 4);  // 6, 7, 9 (5 % off) and 11
  EXPECT_EQ(s.correctChanged, 1);
  EXPECT_EQ(s.grossAfter, 3);  // 4, 7 and 10
  EXPECT_NEAR(s.gpeBeforePercent(), 100.0 * 5 / 9, 1e-9);
  EXPECT_NEAR(s.gpeAfterPercent(), 100.0 * 3 / 9, 1e-9);
  EXPECT_NEAR(s.correctChangedPercent(), 25.0, 1e-9);
}

TEST(FrameScoring, TracksOfDifferentLengthsScoreTheirCommonFrames) {
  const std::vector<float> truth = {200, 200, 200};
  const std::vector<float> track = {200, 400};
  const FrameCheckScore s = scoreFrames(truth, track, track);
  EXPECT_EQ(s.scoredFrames, 2);
  EXPECT_EQ(s.grossAfter, 1);
  EXPECT_EQ(s.correctChanged, 0);
  EXPECT_DOUBLE_EQ(scoreFrames({}, {}, {}).gpeBeforePercent(), 0.0);
}

// A note is heard off when the median of its voiced frames lies more than 6
// semitones from its pitch: a few doubled frames inside it do not count.
TEST(FrameScoring, CountsTheNotesHeardInTheWrongOctave) {
  constexpr double frame = 0.01;
  const std::vector<SpannedNote> notes = {
      {0.00, 0.05, 57}, {0.05, 0.10, 57}, {0.10, 0.15, 57}, {0.15, 0.20, 57}, {0.20, 0.25, 57}};
  const std::vector<float> track = {440, 440, 440, 0,   440,   // doubled: off
                                    220, 440, 220, 440, 220,   // median right
                                    300, 300, 300, 300, 300,   // 5.4 semitones: not off
                                    0,   0,   0,   0,   0,     // unvoiced: not counted
                                    330, 330, 330, 330, 330};  // 7 semitones: off
  EXPECT_EQ(countNotesOff(notes, track, frame), 2);
  EXPECT_EQ(countNotesOff(notes, std::vector<float>(10, 220.0f), frame), 0);
}

}  // namespace
}  // namespace talvoro::testing
