// Cutting a lyric line into morae, and how each mora begins.

#include "transcription/morae.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvoro {
namespace {

using Morae = std::vector<std::string>;

TEST(LyricMorae, CutALineTheWayItIsSung) {
  const struct {
    const char* line;
    Morae morae;
  } cases[] = {
      {"かえるのうた", {"か", "え", "る", "の", "う", "た"}},
      {"カエル", {"か", "え", "る"}},
      {"きゃりーぱみゅぱみゅ", {"きゃ", "り", "ー", "ぱ", "みゅ", "ぱ", "みゅ"}},
      {"ファイト", {"ふぁ", "い", "と"}},
      {"がっこう", {"が", "っ", "こ", "う"}},
      {"さんぽ", {"さ", "ん", "ぽ"}},
      {"しゃ しゅ、しょ。\n「ちぇ」", {"しゃ", "しゅ", "しょ", "ちぇ"}},
      {"　あ\tい\r\nう！？", {"あ", "い", "う"}},
      {"ゃあ", {"ゃ", "あ"}},  // nothing to join at the start
      {"んゃ", {"ん", "ゃ"}},  // ん takes no small kana
      {"ヴァ", {"ヴぁ"}},      // ヴ has no hiragana in CP932 and stays
      {"la la, lu", {"la", "la", "lu"}},
      {"春が来た", {"春", "が", "来", "た"}},
      {"", {}},
      {" 、。", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(splitMorae(c.line), c.morae);
  }
}

TEST(LyricMorae, TellHowTheyBegin) {
  const struct {
    const char* mora;
    MoraOnset onset;
  } cases[] = {
      {"か", MoraOnset::unvoicedConsonant},
      {"しゃ", MoraOnset::unvoicedConsonant},
      {"ぱ", MoraOnset::unvoicedConsonant},
      {"ふぁ", MoraOnset::unvoicedConsonant},
      {"っ", MoraOnset::unvoicedConsonant},
      {"な", MoraOnset::voicedConsonant},
      {"みゅ", MoraOnset::voicedConsonant},
      {"ら", MoraOnset::voicedConsonant},
      {"わ", MoraOnset::voicedConsonant},
      {"よ", MoraOnset::voicedConsonant},
      {"ん", MoraOnset::voicedConsonant},
      {"が", MoraOnset::voicedObstruent},
      {"じゃ", MoraOnset::voicedObstruent},
      {"ど", MoraOnset::voicedObstruent},
      {"ぼ", MoraOnset::voicedObstruent},
      {"ヴぁ", MoraOnset::voicedObstruent},
      {"あ", MoraOnset::vowel},
      {"を", MoraOnset::vowel},
      {"ー", MoraOnset::held},
      {"la", MoraOnset::unknown},
      {"春", MoraOnset::unknown},
      {"", MoraOnset::unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mora);
    EXPECT_EQ(moraOnset(c.mora), c.onset);
  }
}

}  // namespace
}  // namespace talvoro
