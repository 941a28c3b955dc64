#pragma once
// Pouring a line of lyrics into the syllables: the morae of the line
// (transcription/morae.h) are given to the syllables in time order from a
// starting syllable on.

#include <string>
#include <vector>

#include "project/syllable_table.h"
#include "transcription/morae.h"

namespace talvoro {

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
