#include "export/kana_phoneme_table.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/cp932.h"

namespace talvoro {
namespace {

// value() makes a literal that CP932 cannot hold fail the test at once, instead of being compared
// as something else.
std::string cp932(const char* utf8) { return utf8ToCp932(utf8).value(); }

TEST(KanaPhonemeTable, HasAllRowsOnceEachInCp932) {
  const std::vector<KanaPhonemeRow>& rows = kanaPhonemeTable();
  ASSERT_EQ(rows.size(), 178u);
  std::set<std::string> seen;
  for (const KanaPhonemeRow& row : rows) {
    EXPECT_TRUE(seen.insert(row.kana).second) << cp932ToUtf8Lossy(row.kana);
    EXPECT_LE(row.kana.size(), 9u);
    EXPECT_LE(row.phonemes.size(), 9u);
    EXPECT_TRUE(row.tail == "0,0" || row.tail == "64,0" || row.tail == "64,0,0");
  }
  // First, last and a few in between keep the table's order.
  EXPECT_EQ(rows.front().kana, cp932("あ"));
  EXPECT_EQ(rows[5].kana, cp932("ぁ"));
  EXPECT_EQ(rows[10].kana, cp932("か"));
  EXPECT_EQ(rows.back().kana, cp932("どぅ"));
  EXPECT_EQ(rows.back().phonemes, "d M");
}

TEST(KanaPhonemeTable, OnlyVowelsAndTheNasalHaveShortTails) {
  int vowelTails = 0;
  int nasalTails = 0;
  for (const KanaPhonemeRow& row : kanaPhonemeTable()) {
    if (row.tail == "0,0") ++vowelTails;
    if (row.tail == "64,0") {
      ++nasalTails;
      EXPECT_EQ(row.kana, cp932("ん"));
    }
  }
  // With the total of 174, these counts leave 163 rows for "64,0,0", the only other tail the test
  // above admits.
  EXPECT_EQ(vowelTails, 10);
  EXPECT_EQ(nasalTails, 1);
}

TEST(KanaPhonemeTable, IrregularRowsAreAsListed) {
  struct Case {
    const char* kana;
    const char* phonemes;
    const char* tail;
  };
  const Case cases[] = {
      {"あ", "a", "0,0"},           {"ぉ", "o", "0,0"},          {"う", "M", "0,0"},
      {"を", "o", "64,0,0"},        {"ゐ", "w i", "64,0,0"},     {"うぃ", "w i", "64,0,0"},
      {"ゑ", "w e", "64,0,0"},      {"る", "4 M", "64,0,0"},     {"ふ", "p\\ M", "64,0,0"},
      {"ち", "tS i", "64,0,0"},     {"っ", "tS M", "64,0,0"},    {"ぢ", "dZ i", "64,0,0"},
      {"じ", "dZ i", "64,0,0"},     {"づ", "dz M", "64,0,0"},    {"ず", "dz M", "64,0,0"},
      {"じゃ", "dZ a", "64,0,0"},   {"ぢゃ", "dZ a", "64,0,0"},  {"ふぃ", "p\\' i", "64,0,0"},
      {"ふぇ", "p\\' e", "64,0,0"}, {"ふぁ", "p\\ a", "64,0,0"}, {"ふぉ", "p\\ o", "64,0,0"},
      {"いぇ", "j e", "64,0,0"},    {"ん", "n", "64,0"},         {"んが", "N a", "64,0,0"},
      {"んにょ", "N' o", "64,0,0"}, {"し", "S i", "64,0,0"},     {"に", "J i", "64,0,0"},
      {"ひ", "C i", "64,0,0"},      {"か", "k a", "64,0,0"},
  };
  for (const Case& c : cases) {
    const KanaPhonemeRow row = lookupKana(cp932(c.kana));
    EXPECT_EQ(row.kana, cp932(c.kana)) << c.kana;
    EXPECT_EQ(row.phonemes, c.phonemes) << c.kana;
    EXPECT_EQ(row.tail, c.tail) << c.kana;
  }
  EXPECT_EQ(std::string(lookupKana(cp932("ふぃ")).phonemes).size(), 5u);  // p \ ' blank i
}

// A kana pair keeps the consonant of its first kana: the small vowel only
// changes the vowel.
TEST(KanaPhonemeTable, PairsKeepTheConsonantOfTheirFirstKana) {
  struct Case {
    const char* kana;
    const char* phonemes;
  };
  const Case cases[] = {
      {"つぁ", "ts a"}, {"つぃ", "ts i"}, {"つぇ", "ts e"}, {"つぉ", "ts o"}, {"じゃ", "dZ a"},
      {"じぃ", "dZ i"}, {"じゅ", "dZ M"}, {"じぇ", "dZ e"}, {"じょ", "dZ o"},
  };
  for (const Case& c : cases) {
    const KanaPhonemeRow row = lookupKana(cp932(c.kana));
    EXPECT_EQ(row.phonemes, c.phonemes) << c.kana;
    EXPECT_EQ(row.tail, "64,0,0") << c.kana;
  }
  // The same consonant as the kana alone.
  const std::string_view ji = lookupKana(cp932("じ")).phonemes;
  const std::string_view tsu = lookupKana(cp932("つ")).phonemes;
  EXPECT_EQ(lookupKana(cp932("じゃ")).phonemes.substr(0, 2), ji.substr(0, 2));
  EXPECT_EQ(lookupKana(cp932("つぁ")).phonemes.substr(0, 2), tsu.substr(0, 2));
}

TEST(KanaPhonemeTable, AnythingButAnExactMatchGivesTheDefault) {
  // Each lyric is close to a key or far from any: a trailing blank, two kana, katakana, nothing,
  // Latin letters. かな and ぢゃあ begin with an existing key, so a lookup by prefix would fail here.
  const std::string lyrics[] = {cp932("か "), cp932("かな"), cp932("カ"),
                                "",           "ka",          cp932("ぢゃあ")};
  for (const std::string& lyric : lyrics) {
    const KanaPhonemeRow row = lookupKana(lyric);
    EXPECT_EQ(row.kana, lyric) << cp932ToUtf8Lossy(lyric);
    EXPECT_EQ(row.phonemes, "a");
    EXPECT_EQ(row.tail, "0,0");
  }
}

}  // namespace
}  // namespace talvoro
