// Which morae of a lyric line can be sung: kana only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transcription/morae.h"
#include "transcription/sung_kana.h"

namespace talvoro {
namespace {

TEST(SungKana, KanaAndTheLongVowelMarkOnly) {
  const struct {
    const char* mora;
    bool sung;
  } cases[] = {
      {"あ", true},  {"きゃ", true}, {"ー", true},    {"っ", true},   {"ん", true},  {"ヴ", true},
      {"ヶ", true},  {"ゎ", true},   {"ア", true},    {"abc", false}, {"la", false}, {"7", false},
      {"漢", false}, {"字", false},  {"ａ", false},   {"😀", false},   {"", false},   {"か1", false},
      {"々", false}, {"ゝ", false},  {"\xff", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSungKana(c.mora), c.sung) << c.mora;
}

TEST(SungKana, ALineNamesWhatCannotBeSungInItsOrder) {
  const std::vector<std::string> morae = splitMorae("さくら abc 漢字");
  EXPECT_EQ(unsungMorae(morae), (std::vector<std::string>{"abc", "漢", "字"}));
  EXPECT_EQ(joinedMorae(unsungMorae(morae)), "abc 漢 字");
  EXPECT_TRUE(unsungMorae(splitMorae("キャンディー、ちょうだい")).empty());
}

// A lyric typed for one syllable is taken whole: a blank or a mark is no
// kana either, and every character that is not is named once.
TEST(SungKana, ALyricNamesEachCharacterThatCannotBeSungOnce) {
  const struct {
    const char* lyric;
    std::vector<std::string> unsung;
  } cases[] = {
      {"きゃ", {}},         {"ラー", {}},     {"", {}},         {"ka", {"k", "a"}},
      {"か漢か漢", {"漢"}}, {"か か", {" "}}, {"さ、", {"、"}}, {"1あa", {"1", "a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(unsungCharacters(c.lyric), c.unsung) << c.lyric;
}

}  // namespace
}  // namespace talvoro
