#pragma once
// A lyric as the syllable table holds it: CP932 bytes, at most 9 of them.

#include <string>
#include <string_view>

#include "project/syllable_table.h"

namespace talvoro {

struct EncodedLyric {
  std::string cp932;  // valid when there is no refusal
  // none, notShiftJis or lyricTooLong (syllableRefusalNotice words them).
  SyllableRefusal refusal = SyllableRefusal::none;
};

EncodedLyric encodeLyric(std::string_view utf8);

}  // namespace talvoro
