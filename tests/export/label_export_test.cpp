// The syllables back out as a label file, read back by the label reader.

#include "export/label_export.h"

#include "export/notes_and_curves.h"

#include <gtest/gtest.h>

#include "export_fixtures.h"
#include "support/notice_text.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

// The syllables are added out of time order, so slot order would give a different file. A frame
// lasts 0.01 s: frame 1234 becomes 12.340.
TEST(LabelExport, SyllablesInTimeOrderWithThreeDecimalsAndTheirHiragana) {
  testing::ExportProject p(2000);
  p.addSyllable(150, 1234, "きゃ");
  p.addSyllable(10, 20, "か");
  p.addSyllable(20, 149, "ん");
  const std::vector<Label> labels = syllableLabels(p.project);
  EXPECT_EQ(formatLabelFile(labels),
            "0.100\t0.200\tか\n"
            "0.200\t1.490\tん\n"
            "1.500\t12.340\tきゃ\n");
}

TEST(LabelExport, TheWrittenFileReadsBackOntoTheSameFrames) {
  testing::ExportProject p(50000);
  for (std::int32_t start = 3; start + 40 < 50000; start += 97) {
    p.addSyllable(start, start + 40 + start % 7, "ら");
  }
  testing::TempDir dir;
  const Outcome result = exportLabels(p.project, dir.path("take.txt"));
  ASSERT_TRUE(result) << (result.notice ? testing::japaneseText(*result.notice) : "");
  const std::vector<std::uint8_t> bytes = testing::readFile(dir.path("take.txt"));
  const LabelFile read =
      parseLabelFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(read.refusals.empty());
  const std::vector<Label> written = syllableLabels(p.project);
  ASSERT_EQ(read.labels.size(), written.size());
  const std::vector<ScoreNote> notes = collectNotes(p.project);
  for (std::size_t i = 0; i < read.labels.size(); ++i) {
    EXPECT_EQ(testing::frameNearest(p.project, read.labels[i].startSeconds), notes[i].startFrame);
    EXPECT_EQ(testing::frameNearest(p.project, read.labels[i].endSeconds), notes[i].endFrame);
    EXPECT_EQ(read.labels[i].lyric, "ら");
  }
}

TEST(LabelExport, ControlCharactersInALyricCannotBreakTheLine) {
  const std::vector<Label> labels = {{0, 0.5, 0.75, "a\tb\nc"}};
  const std::string text = formatLabelFile(labels);
  // Left as they are, the tab would add a fourth field and the line feed would split the label in
  // two, and the reader would refuse the result.
  EXPECT_EQ(text, "0.500\t0.750\ta?b?c\n");
  EXPECT_EQ(parseLabelFile(text).labels.size(), 1u);
}

TEST(LabelExport, AFailedWriteNamesTheFileAndTheReason) {
  auto example = testing::makeWorkedExample();
  testing::TempDir dir;
  const std::string path = dir.path("absent/take.txt");
  const Outcome result = exportLabels(example->project, path);
  EXPECT_FALSE(result);
  ASSERT_TRUE(result.notice);
  EXPECT_EQ(testing::japaneseText(*result.notice),
            "ラベルファイルを作成できません: " + path + " (No such file or directory)");
  EXPECT_EQ(testing::japaneseCaption(*result.notice), "Talvoro");
}

}  // namespace
}  // namespace talvoro
