#pragma once
// Pouring a line of lyrics into the syllables: the line is cut into morae
// (one kana each; a small ゃゅょぁぃぅぇぉゎ joins the kana before it; っ, ん
// and ー stand alone; katakana becomes hiragana; spaces, punctuation and line
// breaks are dropped), and the morae are given to the syllables in time order
// from a starting syllable on.

#include <string>
#include <string_view>
#include <vector>

#include "project/syllable_table.h"

namespace talvoro {

// The morae of a line, UTF-8. A run of ASCII letters and digits ("la") is one
// mora; any other character that is not a kana is one mora by itself.
std::vector<std::string> splitMorae(std::string_view utf8Line);

struct LyricFlowResult {
  int placed = 0;    // syllables that took a mora
  int leftOver = 0;  // morae without a syllable
  int missing = 0;   // syllables from the start on without a mora (lyrics kept)
  // Anything but none: nothing was changed, a mora cannot be a lyric
  // (notShiftJis or lyricTooLong; syllableRefusalNotice words it), and
  // `refusedMora` is the one.
  SyllableRefusal refusal = SyllableRefusal::none;
  std::string refusedMora;
};

// Gives the morae to the used syllables in time order (start frame, then slot),
// from `startSlot` on; from the earliest syllable when `startSlot` is not a
// used slot. Every mora is checked before anything is written.
LyricFlowResult flowLyrics(SyllableTable& syllables, int startSlot,
                           const std::vector<std::string>& morae);

}  // namespace talvoro
