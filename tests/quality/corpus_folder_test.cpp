#include "quality/corpus_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/wav_fixture.h"

namespace talvoro::quality {
namespace {

using testing::TempDir;

void writeText(const std::string& path, const std::string& text) {
  testing::writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Two takes in name order (the second is only a recording with notes; a WAV
// without notes is not a take): the notes sorted by onset with the lyric of
// their kana column or of the take's vowel, and the frame truth by the
// nearest row.
TEST(CorpusFolder, ReadsEveryTakeWithItsNotesLyricsAndTruth) {
  TempDir dir;
  for (const char* name : {"b_sing.wav", "a_ooh.wav", "lonely.wav"}) {
    testing::writeFile(dir.path(name), {});
  }
  writeText(dir.path("b_sing.notes.csv"),
            "onset,offset,midi,lyric,beat,kana\n"
            "1.5000,2.0000,62,ka,1.5,か\n"
            "0.5000,1.5000,60.25,na,0.4,な\n");
  writeText(dir.path("b_sing.csv"), "time,f0\n0.00,-1.000\n0.01,0\n0.02,220.5\n");
  writeText(dir.path("a_ooh.notes.csv"), "onset,offset,midi\r\n0.3,1.0,59\r\n");

  const CorpusFolder corpus = readCorpusFolder(dir.path("."));
  ASSERT_TRUE(corpus.failure.empty()) << corpus.failure;
  ASSERT_EQ(corpus.takes.size(), 2u);
  const QualityTake& ooh = corpus.takes[0];
  EXPECT_EQ(ooh.name, "a_ooh");
  ASSERT_EQ(ooh.notes.size(), 1u);
  EXPECT_EQ(ooh.notes[0].lyric, "う");
  EXPECT_FALSE(ooh.truth);

  const QualityTake& sing = corpus.takes[1];
  ASSERT_EQ(sing.notes.size(), 2u);
  EXPECT_DOUBLE_EQ(sing.notes[0].onsetSeconds, 0.5);
  EXPECT_DOUBLE_EQ(sing.notes[0].midi, 60.25);
  EXPECT_EQ(sing.notes[0].lyric, "な");
  EXPECT_EQ(sing.notes[1].lyric, "か");
  ASSERT_TRUE(sing.truth);
  EXPECT_FLOAT_EQ(sing.truth(0.0), -1.0f);
  EXPECT_FLOAT_EQ(sing.truth(0.0149), 0.0f);
  EXPECT_FLOAT_EQ(sing.truth(0.0151), 220.5f);
  EXPECT_FLOAT_EQ(sing.truth(0.0249), 220.5f);
  EXPECT_FLOAT_EQ(sing.truth(0.0251), -1.0f);  // beyond the last row: not scored
  EXPECT_FLOAT_EQ(sing.truth(-0.01), -1.0f);
}

TEST(CorpusFolder, AFaultyFileIsNamedWithItsLineAndReason) {
  const struct {
    std::string notes;
    std::string truth;
    std::string reason;
  } cases[] = {
      {"onset,midi\n0.5,60\n", "", "t.notes.csv: no column \"offset\" in the header"},
      {"onset,offset,midi\n0.5,1.0,sixty\n", "", "t.notes.csv:2: midi is not a number: \"sixty\""},
      {"onset,offset,midi\n0.5,1.0\n", "", "t.notes.csv:2: 2 fields, the header has 3"},
      {"", "", "t.notes.csv: empty, a header line was expected"},
      {"onset,offset,midi\n0.5,1.0,60\n", "time,f0\n0.00,1,2\n",
       "t.csv:2: 3 fields, the header has 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir dir;
    testing::writeFile(dir.path("t.wav"), {});
    writeText(dir.path("t.notes.csv"), c.notes);
    if (!c.truth.empty()) writeText(dir.path("t.csv"), c.truth);
    const CorpusFolder corpus = readCorpusFolder(dir.path("."));
    EXPECT_TRUE(corpus.takes.empty());
    EXPECT_NE(corpus.failure.find(c.reason), std::string::npos) << corpus.failure;
  }
  TempDir empty;
  EXPECT_NE(readCorpusFolder(empty.path(".")).failure.find("no take"), std::string::npos);
  EXPECT_NE(readCorpusFolder(empty.path("none")).failure.find("none: not a folder"),
            std::string::npos);
}

}  // namespace
}  // namespace talvoro::quality
