#pragma once
// A lyric as the syllable table holds it: CP932 bytes, at most 9 of them.
// The two refusals carry the texts the user sees.

#include <string>
#include <string_view>

namespace talvoro {

inline constexpr const char* lyricNotCp932Text = "歌詞にShift-JISで書けない文字があります";
inline constexpr const char* lyricTooLongText =
    "歌詞が長すぎます\n\n歌詞はShift-JISで9バイト（全角4文字）までです";

struct EncodedLyric {
  std::string cp932;              // valid when refusal is null
  const char* refusal = nullptr;  // one of the texts above
};

EncodedLyric encodeLyric(std::string_view utf8);

}  // namespace talvoro
