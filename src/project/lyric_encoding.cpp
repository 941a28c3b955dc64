/*
 * Converts a UTF-8 lyric to CP932, refusing what cannot be converted or does not fit.
 */
#include "project/lyric_encoding.h"

#include <optional>

#include "platform/cp932.h"

namespace talvoro {

EncodedLyric encodeLyric(std::string_view utf8) {
  EncodedLyric result;
  const std::optional<std::string> bytes = utf8ToCp932(utf8);
  if (!bytes) {
    result.refusal = SyllableRefusal::notShiftJis;
  } else if (bytes->size() > static_cast<std::size_t>(lyricBytes - 1)) {
    // One byte stays free for the NUL: four double-byte characters fit, five do not.
    result.refusal = SyllableRefusal::lyricTooLong;
  } else {
    result.cp932 = *bytes;
  }
  return result;
}

}  // namespace talvoro
