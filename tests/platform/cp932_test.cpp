#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace talvoro {
namespace {

TEST(Cp932, RoundTripsKanaAndAscii) {
  struct Case {
    const char* utf8;
    const char* cp932;
  };
  const Case cases[] = {
      {"あ", "\x82\xa0"},  // hiragana
      {"きゃ", "\x82\xab\x82\xe1"},
      {"ア", "\x83\x41"},  // katakana
      {"la", "la"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8ToCp932(c.utf8), std::string(c.cp932)) << c.utf8;
    EXPECT_EQ(cp932ToUtf8(c.cp932), std::string(c.utf8)) << c.utf8;
  }
}

TEST(Cp932, RefusesWhatItCannotHold) {
  EXPECT_FALSE(utf8ToCp932("😀").has_value());
  EXPECT_FALSE(utf8ToCp932("\xff").has_value());  // not UTF-8
  EXPECT_FALSE(cp932ToUtf8("\x82").has_value());  // half a character
  // The lossy variant keeps the letter and puts U+FFFD, three bytes in UTF-8, where the lone lead
  // byte stood.
  EXPECT_EQ(cp932ToUtf8Lossy("a\x82"), "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace talvoro
