// Under a locale whose decimal mark is a comma (de_DE.UTF-8), every number
// the program prints or reads keeps its '.': the F0 limit edit boxes, the
// ruler's times, label files, the f0 table, the limits and times given on the
// command line, and every file written.
#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <string>

#include "cli_runner.h"
#include "export/label_file.h"
#include "platform/number_text.h"
#include "project/f0_limit_text.h"
#include "support/synth_voice.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::readFile;
using testing::TempDir;

constexpr const char* commaLocale = "de_DE.UTF-8";

bool commaLocaleInstalled() {
  const locale_t probe = newlocale(LC_ALL_MASK, commaLocale, nullptr);
  if (probe == nullptr) return false;
  freelocale(probe);
  return true;
}

// Sets the process locale for the test's duration, as a window system does.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!commaLocaleInstalled())
      GTEST_SKIP() << commaLocale << " is not installed (scripts/setup.sh)";
    previous_ = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, commaLocale), nullptr);
  }
  void TearDown() override {
    if (!previous_.empty()) std::setlocale(LC_ALL, previous_.c_str());
  }

 private:
  std::string previous_;
};

TEST_F(CommaLocale, TheEditBoxesAndTheRulerShowAndReadAPoint) {
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");  // the locale is in force
  EXPECT_EQ(f0LimitText(80.0f), " 80");
  EXPECT_EQ(f0LimitText(650.0f), "650");
  EXPECT_EQ(parseF0LimitText("150.5"), 150.5f);
  EXPECT_EQ(parseF0LimitText("150,5"), 150.0f);  // the comma ends the number
  EXPECT_EQ(fixedText(1.5, 3, 7), "  1.500");
  EXPECT_EQ(fixedText(12.25, 2), "12.25");
}

TEST_F(CommaLocale, LabelFilesAreReadWithAPoint) {
  const LabelFile file = parseLabelFile("0.25\t1.5\tあ\n");
  ASSERT_EQ(file.labels.size(), 1u);
  EXPECT_EQ(file.labels[0].startSeconds, 0.25);
  EXPECT_EQ(file.labels[0].endSeconds, 1.5);
}

// The same commands under C and under the comma locale print the same and
// write the same bytes.
TEST(CommaLocaleCommandLine, PrintsAndWritesWhatItDoesUnderC) {
  if (!commaLocaleInstalled())
    GTEST_SKIP() << commaLocale << " is not installed (scripts/setup.sh)";
  TempDir dir;
  testing::VoiceRecipe voice;
  voice.sampleRate = 22050;
  voice.seconds = 1.5;
  voice.f0 = testing::steadyF0(220.0);
  const std::string wav = dir.path("take.wav");
  ASSERT_TRUE(testing::writeFile(wav, testing::voiceWav16(voice)));
  const std::string labels = dir.path("take.txt");
  const std::string line = "0.25\t1.25\t\xe3\x81\x82\n";  // "あ"
  ASSERT_TRUE(testing::writeFile(labels, std::vector<std::uint8_t>(line.begin(), line.end())));

  struct Run {
    std::string f0Table;
    std::vector<std::uint8_t> project, vsq, mid, picture;
  };
  const auto runUnder = [&](const std::string& locale) {
    const std::string out = dir.path("out-" + locale);
    const testing::CliRun convert =
        testing::runCliUnder(locale, {"convert", wav, "--labels", labels, "--out-dir", out,
                                      "--f0-min", "80.5", "--f0-max", "650.5"});
    EXPECT_EQ(convert.exitCode, 0) << locale << ": " << convert.err;
    const testing::CliRun render = testing::runCliUnder(
        locale,
        {"render", out + "/take.tlo", "-o", out + "/range.png", "--from", "0.25", "--to", "1.25"});
    EXPECT_EQ(render.exitCode, 0) << locale << ": " << render.err;
    const testing::CliRun f0 =
        testing::runCliUnder(locale, {"f0", wav, "--format", "tsv", "--f0-min", "80.5"});
    EXPECT_EQ(f0.exitCode, 0) << locale << ": " << f0.err;
    return Run{f0.out, readFile(out + "/take.tlo"), readFile(out + "/take.vsq"),
               readFile(out + "/take.mid"), readFile(out + "/range.png")};
  };
  const Run plain = runUnder("C");
  const Run comma = runUnder(commaLocale);
  EXPECT_NE(plain.f0Table.find("\n0.0"), std::string::npos);
  EXPECT_EQ(comma.f0Table.find(','), std::string::npos);
  EXPECT_EQ(comma.f0Table, plain.f0Table);
  EXPECT_FALSE(plain.project.empty());
  EXPECT_EQ(comma.project, plain.project);
  EXPECT_EQ(comma.vsq, plain.vsq);
  EXPECT_EQ(comma.mid, plain.mid);
  EXPECT_FALSE(plain.picture.empty());
  EXPECT_EQ(comma.picture, plain.picture);
}

}  // namespace
}  // namespace talvoro
