#pragma once
// The constant table that maps a lyric to the phoneme string and the tail of
// its VSQ lyric handle line, and the exact-match lookup over it.
//
// The table is one process-wide constant (the projects share it rather than
// each holding a copy). Its kana are CP932 bytes, converted once from the
// UTF-8 source text on first use; lookups never change it.

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

struct KanaPhonemeRow {
  std::string kana;           // CP932 bytes, at most 9
  std::string_view phonemes;  // X-SAMPA symbols separated by one blank, ASCII
  std::string_view tail;      // "0,0", "64,0" or "64,0,0": follows "1.000000,"
};

// All 178 rows, in table order.
const std::vector<KanaPhonemeRow>& kanaPhonemeTable();

// The first row whose kana equals `lyric` byte for byte (same length, same
// bytes: no trimming, folding or splitting). Without a match: the lyric itself
// with phonemes "a" and tail "0,0". `lyric` is CP932 without its NUL.
KanaPhonemeRow lookupKana(std::string_view lyric);

}  // namespace talvoro
