#include "support/note_scoring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvoro::testing {
namespace {

struct MatchCase {
  std::string name;
  std::vector<ScoredNote> truth;
  std::vector<ScoredNote> estimate;
  bool comparePitch;
  int matched;
  double medianMs;
};

// The tolerances hold at their edge (50 ms, 50 cents) and not a step beyond;
// each note matches once, the nearest onset first.
TEST(NoteScoring, MatchesOneToOneWithinTheTolerances) {
  const std::vector<MatchCase> cases = {
      {"same notes", {{1.0, 60}, {2.0, 62}}, {{1.0, 60}, {2.0, 62}}, true, 2, 0.0},
      {"onset 50 ms late", {{1.0, 60}}, {{1.05, 60}}, true, 1, 50.0},
      {"onset 51 ms early", {{1.0, 60}}, {{0.949, 60}}, true, 0, 0.0},
      {"pitch 50 cents off", {{1.0, 60.5}}, {{1.0, 60}}, true, 1, 0.0},
      {"pitch 51 cents off", {{1.0, 60.51}}, {{1.0, 60}}, true, 0, 0.0},
      {"pitch ignored", {{1.0, 60}}, {{1.01, 72}}, false, 1, 10.0},
      {"two estimates for one note", {{1.0, 60}}, {{0.98, 60}, {1.03, 60}}, true, 1, -20.0},
      {"the nearer onset wins", {{1.0, 60}, {1.06, 60}}, {{1.04, 60}}, true, 1, -20.0},
      {"nothing estimated", {{1.0, 60}}, {}, true, 0, 0.0},
      {"nothing true", {}, {{1.0, 60}}, true, 0, 0.0},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NoteMatch m = matchNotes(c.truth, c.estimate, c.comparePitch);
    EXPECT_EQ(m.matched, c.matched);
    EXPECT_EQ(m.trueNotes, static_cast<int>(c.truth.size()));
    EXPECT_EQ(m.estimated, static_cast<int>(c.estimate.size()));
    EXPECT_NEAR(m.medianOnsetErrorMs(), c.medianMs, 1e-6);
  }
}

TEST(NoteScoring, FMeasureCountsBothSides) {
  // 4 true notes, 6 estimates, 3 matches: P 0.5, R 0.75, F 0.6.
  const std::vector<ScoredNote> truth = {{1, 60}, {2, 60}, {3, 60}, {4, 60}};
  const std::vector<ScoredNote> estimate = {{1, 60},   {1.5, 60}, {2, 60},
                                            {2.5, 60}, {3, 60},   {3.5, 60}};
  const NoteMatch m = matchNotes(truth, estimate, true);
  EXPECT_EQ(m.matched, 3);
  EXPECT_DOUBLE_EQ(m.precision(), 0.5);
  EXPECT_DOUBLE_EQ(m.recall(), 0.75);
  EXPECT_DOUBLE_EQ(m.fMeasure(), 0.6);
  EXPECT_DOUBLE_EQ(matchNotes({}, {}, true).fMeasure(), 0.0);
}

// The median keeps its sign: boundaries placed early show as negative.
TEST(NoteScoring, MedianOnsetErrorIsSigned) {
  const std::vector<ScoredNote> truth = {{1, 60}, {2, 60}, {3, 60}, {4, 60}};
  const std::vector<ScoredNote> early = {{0.97, 60}, {1.96, 60}, {2.99, 60}, {3.98, 60}};
  EXPECT_NEAR(matchNotes(truth, early, true).medianOnsetErrorMs(), -25.0, 1e-6);
}

}  // namespace
}  // namespace talvoro::testing
