#include "export/label_file.h"

#include <ostream>

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(LabelFile, ReadsTheTabSeparatedLinesOfAnAudioEditor) {
  const LabelFile file = parseLabelFile(
      "0.300000\t0.700000\tあ\n"
      "0.700000\t1.100000\tきゃ\n");
  ASSERT_EQ(file.labels.size(), 2u);
  EXPECT_TRUE(file.refusals.empty());
  EXPECT_EQ(file.labels[0].line, 1);
  EXPECT_DOUBLE_EQ(file.labels[0].startSeconds, 0.3);
  EXPECT_DOUBLE_EQ(file.labels[0].endSeconds, 0.7);
  EXPECT_EQ(file.labels[0].lyric, "あ");
  EXPECT_EQ(file.labels[1].line, 2);
  EXPECT_EQ(file.labels[1].lyric, "きゃ");
}

TEST(LabelFile, AcceptsByteOrderMarkCrLfBlankAndFrequencyLines) {
  const LabelFile file = parseLabelFile(
      "\xEF\xBB\xBF"
      "1\t2\tか\r\n"
      "\\t100.0\t2000.0\r\n"
      "\r\n"
      "   \n"
      "2\t3.5\tさ");  // no line end at the end of the file
  ASSERT_EQ(file.labels.size(), 2u);
  EXPECT_TRUE(file.refusals.empty());
  EXPECT_EQ(file.labels[0].lyric, "か");
  EXPECT_EQ(file.labels[1].line, 5);
  EXPECT_DOUBLE_EQ(file.labels[1].endSeconds, 3.5);
}

TEST(LabelFile, TrimsBlanksAroundFieldsAndAllowsAnEmptyLyric) {
  // The tab at the end of the second line makes an empty third field, so this is a label without a
  // lyric, whereas a line with only two fields is refused.
  const LabelFile file = parseLabelFile(" 1.5 \t 2 \t な \n3\t4\t\n");
  ASSERT_EQ(file.labels.size(), 2u);
  EXPECT_DOUBLE_EQ(file.labels[0].startSeconds, 1.5);
  EXPECT_EQ(file.labels[0].lyric, "な");
  EXPECT_EQ(file.labels[1].lyric, "");
}

struct RefusedLine {
  const char* line;
  LabelFault fault;
  std::size_t fieldCount = 0;  // for a wrong number of fields
  const char* field = "";      // for a time that is not a number
};

void PrintTo(const RefusedLine& refused, std::ostream* out) {
  *out << "\"" << refused.line << "\" refused for fault " << static_cast<int>(refused.fault);
}

class LabelFileRefusal : public ::testing::TestWithParam<RefusedLine> {};

TEST_P(LabelFileRefusal, NamesTheLineAndTheReason) {
  const std::string text = std::string("0\t1\tあ\n") + GetParam().line + "\n2\t3\tい\n";
  const LabelFile file = parseLabelFile(text);
  EXPECT_EQ(file.labels.size(), 2u) << "the lines around a refused one still count";
  ASSERT_EQ(file.refusals.size(), 1u);
  const LabelRefusal& refusal = file.refusals[0];
  EXPECT_EQ(refusal.line, 2);
  EXPECT_EQ(refusal.fault, GetParam().fault);
  EXPECT_EQ(refusal.fieldCount, GetParam().fieldCount);
  EXPECT_EQ(refusal.field, GetParam().field);
}

using enum LabelFault;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelFileRefusal,
    ::testing::Values(
        RefusedLine{"1 2 か", fieldCount, 1},
        RefusedLine{"1\t2", fieldCount, 2},
        RefusedLine{"1\t2\tか\textra", fieldCount, 4},
        RefusedLine{"one\t2\tか", startNotNumber, 0, "one"},
        RefusedLine{" one \t2\tか", startNotNumber, 0, "one"},
        RefusedLine{"1\t2,5\tか", endNotNumber, 0, "2,5"},
        RefusedLine{"1\t\tか", endNotNumber, 0, ""},
        RefusedLine{"0x10\t20\tか", startNotNumber, 0, "0x10"},
        RefusedLine{"nan\t2\tか", startNotNumber, 0, "nan"},
        RefusedLine{"1\tinf\tか", endNotNumber, 0, "inf"},
        RefusedLine{"1\t1e999\tか", endNotNumber, 0, "1e999"},
        RefusedLine{"1.5.2\t2\tか", startNotNumber, 0, "1.5.2"},
        RefusedLine{"-0.5\t2\tか", negativeStart},
        RefusedLine{"3\t2\tか", endBeforeStart},
        RefusedLine{"1\t99999999\tか", endBeyondAnyRecording},
        RefusedLine{"1\t2\t\xE3\x81", lyricNotUtf8},               // cut short
        RefusedLine{"1\t2\t\xFF\xFE", lyricNotUtf8},
        RefusedLine{"1\t2\t\xC0\xAF", lyricNotUtf8},               // overlong "/"
        RefusedLine{"1\t2\t\xED\xA0\x80", lyricNotUtf8},           // a surrogate
        RefusedLine{"1\t2\t\xF4\x90\x80\x80", lyricNotUtf8},       // past U+10FFFF
        RefusedLine{"1\t2\ta\x01" "b", lyricControlCharacter}));
// clang-format on

TEST(LabelFile, KeepsNulBytesInsideALineFromEndingIt) {
  const char bytes[] = "0\t1\ta\0b\n1\t2\tい\n";
  const std::string text(bytes, sizeof bytes - 1);
  const LabelFile file = parseLabelFile(text);
  ASSERT_EQ(file.refusals.size(), 1u);
  EXPECT_EQ(file.refusals[0].line, 1);
  EXPECT_EQ(file.refusals[0].fault, LabelFault::lyricControlCharacter);
  ASSERT_EQ(file.labels.size(), 1u);
  EXPECT_EQ(file.labels[0].line, 2);
}

TEST(LabelFile, LeavesLyricLengthAndShiftJisToTheRegistration) {
  // Five kana take 10 bytes in CP932, and the emoji has no CP932 form at all, yet both come
  // through unchanged: the reader checks neither.
  const LabelFile file = parseLabelFile("0\t1\tあいうえお\n1\t2\t😀\n");
  ASSERT_EQ(file.labels.size(), 2u);
  EXPECT_EQ(file.labels[0].lyric, "あいうえお");
  EXPECT_EQ(file.labels[1].lyric, "😀");
}

// Both byte orders of a UTF-16 file are refused once, as a whole, with a
// reason that says how to save it instead of NUL-laden line messages.
TEST(LabelFile, RefusesAUtf16FileAsAWhole) {
  const std::string littleEndian(
      "\xFF\xFE"
      "0\0\t\0"
      "1\0\t\0"
      "a\0\n\0",
      14);
  const std::string bigEndian(
      "\xFE\xFF"
      "\0"
      "0\0\t\0"
      "1\0\t\0"
      "a\0\n",
      14);
  for (const std::string& bytes : {littleEndian, bigEndian}) {
    const LabelFile file = parseLabelFile(bytes);
    EXPECT_TRUE(file.labels.empty());
    ASSERT_EQ(file.refusals.size(), 1u);
    EXPECT_EQ(file.refusals[0].line, 1);
    EXPECT_EQ(file.refusals[0].fault, LabelFault::utf16File);
  }
}

TEST(LabelFile, EmptyAndBinaryInputsNeverFail) {
  EXPECT_TRUE(parseLabelFile("").labels.empty());
  EXPECT_TRUE(parseLabelFile("\n\n\n").refusals.empty());
  std::string noise;
  // 7919 is odd, so i * 7919 mod 256 runs through all 256 byte values before it repeats: 4096
  // bytes hold each value 16 times, including NUL, tab and line feed. The same bytes come out on
  // every run.
  for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>((i * 7919) % 256));
  const LabelFile file = parseLabelFile(noise);
  EXPECT_TRUE(file.labels.empty());
  EXPECT_FALSE(file.refusals.empty());
  for (const LabelRefusal& refusal : file.refusals) EXPECT_GE(refusal.line, 1);
}

}  // namespace
}  // namespace talvoro
