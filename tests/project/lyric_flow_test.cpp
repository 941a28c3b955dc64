// Pouring the morae of a lyric line into the syllables, and registering proposed syllables around
// existing ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "project/lyric_encoding.h"
#include "project/lyric_flow.h"
#include "project/proposal_registration.h"

namespace talvoro {
namespace {

std::string lyricOf(const Syllable& slot) {
  return cp932ToUtf8Lossy(std::string(slot.lyric.data()));
}

// Syllables at frames 30, 10, 50 in slots 0, 1, 2 (slot order is not time order).
SyllableTable threeSyllables() {
  SyllableTable table;
  const std::int32_t starts[] = {30, 10, 50};
  for (std::int32_t start : starts) table.add(start, start + 10, "x");
  return table;
}

TEST(LyricFlow, GivesTheMoraeInTimeOrder) {
  auto table = threeSyllables();
  const LyricFlowResult result = flowLyrics(table, -1, splitMorae("さくら"));
  EXPECT_EQ(result.placed, 3);
  EXPECT_EQ(result.leftOver, 0);
  EXPECT_EQ(result.missing, 0);
  EXPECT_EQ(lyricOf(table[1]), "さ");
  EXPECT_EQ(lyricOf(table[0]), "く");
  EXPECT_EQ(lyricOf(table[2]), "ら");
}

TEST(LyricFlow, StartsAtTheGivenSyllableAndCountsWhatDidNotFit) {
  auto table = threeSyllables();
  LyricFlowResult result = flowLyrics(table, 0, splitMorae("はなび"));
  EXPECT_EQ(result.placed, 2);
  EXPECT_EQ(result.leftOver, 1);
  EXPECT_EQ(lyricOf(table[1]), "x");  // before the start: untouched
  EXPECT_EQ(lyricOf(table[0]), "は");
  EXPECT_EQ(lyricOf(table[2]), "な");

  result = flowLyrics(table, -1, splitMorae("そ"));
  EXPECT_EQ(result.placed, 1);
  EXPECT_EQ(result.missing, 2);
  EXPECT_EQ(lyricOf(table[0]), "は");  // kept
}

TEST(LyricFlow, RefusesAMoraTheTableCannotHoldAndChangesNothing) {
  auto table = threeSyllables();
  LyricFlowResult result = flowLyrics(table, -1, splitMorae("あ supercalifragilistic"));
  EXPECT_EQ(result.refusal, SyllableRefusal::lyricTooLong);
  EXPECT_EQ(result.refusedMora, "supercalifragilistic");
  EXPECT_EQ(result.placed, 0);
  EXPECT_EQ(lyricOf(table[1]), "x");
  result = flowLyrics(table, -1, {"あ", "😀"});
  EXPECT_EQ(result.refusal, SyllableRefusal::notShiftJis);
  EXPECT_EQ(lyricOf(table[1]), "x");
}

TEST(ProposalRegistration, CutsProposalsToTheFreeSpaceAndKeepsWhatIsThere) {
  SyllableTable table;
  table.add(40, 60, "");
  table.select(0);
  const std::vector<FrameRange> proposals = {
      {10, 30},    // free
      {30, 50},    // overlaps the start of [40, 60): cut to [30, 40)
      {45, 55},    // inside it: dropped
      {55, 100},   // overlaps its end: cut to [60, 100)
      {100, 200},  // past the last frame (119): cut to [100, 119)
  };
  const ProposalRegistration report = registerProposals(table, proposals, 120, 6, "あ");
  EXPECT_EQ(report.registered, 4);
  EXPECT_EQ(report.cut, 2);  // the end of the track is no cut
  EXPECT_EQ(report.dropped, 1);
  EXPECT_FALSE(report.tableFull);
  EXPECT_EQ(table.selected(), 0);
  EXPECT_EQ(table[0].startFrame, 40);
  const std::int32_t expected[][2] = {{10, 30}, {30, 40}, {60, 100}, {100, 119}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(table[static_cast<std::size_t>(i) + 1].startFrame, expected[i][0]);
    EXPECT_EQ(table[static_cast<std::size_t>(i) + 1].endFrame, expected[i][1]);
    EXPECT_EQ(lyricOf(table[static_cast<std::size_t>(i) + 1]), "あ");
  }
}

TEST(ProposalRegistration, ReportsAFullTable) {
  SyllableTable table;
  for (int i = 0; i < syllableSlotCount - 1; ++i) table.add(1000 + 2 * i, 1001 + 2 * i, "");
  const std::vector<FrameRange> proposals = {{10, 30}, {40, 60}};
  const ProposalRegistration report = registerProposals(table, proposals, 5000, 6, "あ");
  EXPECT_EQ(report.registered, 1);
  EXPECT_EQ(report.dropped, 1);
  EXPECT_TRUE(report.tableFull);
}

}  // namespace
}  // namespace talvoro
