#include "quality/quality_floors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/wav_fixture.h"

namespace talvoro::quality {
namespace {

using testing::TempDir;

// A row with onset F = matched / (n + n), note F and lyric F alike, and the
// octave check's figures when `octave` is given.
QualityRow rowOf(const std::string& take, int trueNotes, int onsetHits, int noteHits,
                 const testing::FrameCheckScore* octave = nullptr) {
  QualityRow row;
  row.take = take;
  row.measures.analysed = true;
  const auto match = [&](int hits) {
    testing::NoteMatch m;
    m.trueNotes = m.estimated = trueNotes;
    m.matched = hits;
    return m;
  };
  row.measures.onsets = match(onsetHits);
  row.measures.notes = match(noteHits);
  row.measures.lyricNotes = match(noteHits);
  row.measures.plainNotes = match(noteHits);
  row.measures.fixedNotes = match(noteHits);
  if (octave) {
    row.measures.octaveCheck = *octave;
    row.measures.octaveCheckScored = true;
  }
  return row;
}

QualityFloors floorsOf(std::vector<QualityBound> bounds) { return {std::move(bounds), {}}; }

TEST(QualityFloors, ReadsBoundsAndNamesTheLineOfABadOne) {
  TempDir dir;
  const std::string good = dir.path("good.tsv");
  testing::writeFile(good, {'#', ' ', 'x', '\n', 'a', '\t', 'n', 'o', 't', 'e', '_', 'f', '\t', '0',
                            '.', '9', '5', '\r', '\n'});
  const QualityFloors floors = readFloors(good);
  ASSERT_TRUE(floors.failure.empty()) << floors.failure;
  ASSERT_EQ(floors.bounds.size(), 1u);
  EXPECT_EQ(floors.bounds[0].take, "a");
  EXPECT_EQ(floors.bounds[0].metric, "note_f");
  EXPECT_DOUBLE_EQ(floors.bounds[0].bound, 0.95);

  const struct {
    std::string text;
    std::string reason;
  } bad[] = {
      {"a\tnote_f\n", "good.tsv.bad:1: expected take<TAB>metric<TAB>bound"},
      {"# c\na\tpitch_f\t0.5\n", "good.tsv.bad:2: unknown metric \"pitch_f\""},
      {"a\tnote_f\t0,95\n", "good.tsv.bad:1: the bound \"0,95\" is not a number"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    const std::string path = good + ".bad";
    testing::writeFile(path, std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
    const std::string failure = readFloors(path).failure;
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
  }
  EXPECT_NE(readFloors(dir.path("missing.tsv")).failure.find("missing.tsv: cannot be opened"),
            std::string::npos);
}

TEST(QualityFloors, ARowBelowItsFloorOrAboveItsCeilingBreaksThem) {
  testing::FrameCheckScore octave;
  octave.scoredFrames = 1000;
  octave.grossBefore = 10;
  octave.grossAfter = 12;  // GPE 1.0 % -> 1.2 %: a rise of 0.2 points
  octave.correctBefore = 990;
  octave.correctChanged = 0;
  // 19 of 20 notes: F 0.95 exactly, the figure on the floor holds.
  const std::vector<QualityRow> rows = {rowOf("take", 20, 19, 19, &octave)};
  const QualityFloors holding = floorsOf({{"take", "onset_f", 0.95},
                                          {"take", "note_f", 0.95},
                                          {"take", "lyric_note_f", 0.95},
                                          {"take", "plain_note_f", 0.95},
                                          {"take", "fixed_note_f", 0.95},
                                          {"take", "gpe_rise", 0.20},
                                          {"take", "correct_changed", 0.0}});
  EXPECT_TRUE(checkFloors(holding, rows).empty());

  QualityFloors raised = holding;
  raised.bounds[1].bound = 0.96;
  raised.bounds[5].bound = 0.19;
  const std::vector<std::string> breaks = checkFloors(raised, rows);
  ASSERT_EQ(breaks.size(), 2u);
  EXPECT_EQ(breaks[0], "take gpe_rise 0.2000 above its ceiling 0.19");
  EXPECT_EQ(breaks[1], "take note_f 0.9500 below its floor 0.96");
}

// A take that vanished from the report, a figure no bound holds or a bound of
// no known metric is a break too: the floors cannot be dodged by dropping a row.
TEST(QualityFloors, EveryRowAndEveryBoundMustMeet) {
  const std::vector<QualityRow> rows = {rowOf("kept", 10, 10, 10)};
  const QualityFloors floors = floorsOf({{"kept", "onset_f", 0.5},
                                         {"kept", "note_f", 0.5},
                                         {"kept", "plain_note_f", 0.5},
                                         {"kept", "fixed_note_f", 0.5},
                                         {"kept", "gpe_rise", 0.0},
                                         {"kept", "pitch_f", 0.5},
                                         {"dropped", "note_f", 0.5}});
  const std::vector<std::string> breaks = checkFloors(floors, rows);
  ASSERT_EQ(breaks.size(), 4u);
  EXPECT_EQ(breaks[0], "dropped: the floors hold a take the report did not measure");
  EXPECT_EQ(breaks[1], "kept gpe_rise: no figure (not analysed, or no frame truth)");
  EXPECT_EQ(breaks[2], "kept: unknown metric \"pitch_f\"");
  EXPECT_EQ(breaks[3], "kept lyric_note_f: no bound in the floors file");
}

// The share of octave errors fixed is held only where there were at least
// 20: a handful of errors says nothing about a take.
TEST(QualityFloors, TheShareOfOctaveErrorsFixedNeedsTwentyErrors) {
  testing::FrameCheckScore octave;
  octave.scoredFrames = 1000;
  octave.octaveErrorsBefore = 25;
  octave.octaveErrorsFixed = 23;
  const QualityRow many = rowOf("many", 10, 10, 10, &octave);
  EXPECT_DOUBLE_EQ(*many.figure("octave_fixed"), 92.0);
  octave.octaveErrorsBefore = 19;
  octave.octaveErrorsFixed = 0;
  EXPECT_FALSE(rowOf("few", 10, 10, 10, &octave).figure("octave_fixed"));

  const std::vector<std::string> breaks =
      checkFloors(floorsOf({{"many", "octave_fixed", 95.0}}), {many});
  ASSERT_FALSE(breaks.empty());
  EXPECT_EQ(breaks[0], "many octave_fixed 92.0000 below its floor 95.00");
}

// Floors round down and ceilings up to 0.01, a bound already in the file is
// never loosened, and one the rows say nothing about is kept.
TEST(QualityFloors, TightenedBoundsRoundSafelyAndNeverLoosen) {
  testing::FrameCheckScore octave;
  octave.scoredFrames = 300;
  octave.grossBefore = 3;
  octave.grossAfter = 4;  // a rise of 0.333 points
  octave.correctBefore = 297;
  const std::vector<QualityRow> rows = {rowOf("take", 30, 29, 28, &octave)};  // F .967, .933
  const QualityFloors old =
      floorsOf({{"take", "note_f", 0.94}, {"take", "gpe_rise", 0.30}, {"gone", "onset_f", 0.5}});
  const std::vector<QualityBound> bounds = tightenedBounds(old, rows);
  ASSERT_EQ(bounds.size(), 8u);
  EXPECT_EQ(bounds.back().take, "gone");  // not measured: kept as it was
  EXPECT_DOUBLE_EQ(bounds.back().bound, 0.5);
  const auto bound = [&](const std::string& metric) {
    for (const QualityBound& b : bounds) {
      if (b.metric == metric) return b.bound;
    }
    return -99.0;
  };
  EXPECT_DOUBLE_EQ(bound("onset_f"), 0.96);
  EXPECT_DOUBLE_EQ(bound("note_f"), 0.94);  // kept: today's 0.93 would loosen it
  EXPECT_DOUBLE_EQ(bound("lyric_note_f"), 0.93);
  EXPECT_DOUBLE_EQ(bound("plain_note_f"), 0.93);
  EXPECT_DOUBLE_EQ(bound("fixed_note_f"), 0.93);
  EXPECT_DOUBLE_EQ(bound("gpe_rise"), 0.30);  // kept: today's 0.34 would loosen it
  EXPECT_DOUBLE_EQ(bound("correct_changed"), 0.0);
  EXPECT_NE(formatFloors(bounds).find("take\tonset_f\t0.96\n"), std::string::npos);
}

}  // namespace
}  // namespace talvoro::quality
