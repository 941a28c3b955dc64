#include "project/lyric_encoding.h"

#include <optional>

#include "platform/cp932.h"
#include "project/voice_project.h"

namespace talvoro {

EncodedLyric encodeLyric(std::string_view utf8) {
  EncodedLyric result;
  const std::optional<std::string> bytes = utf8ToCp932(utf8);
  if (!bytes) {
    result.refusal = lyricNotCp932Text;
  } else if (bytes->size() > static_cast<std::size_t>(lyricBytes - 1)) {
    result.refusal = lyricTooLongText;
  } else {
    result.cp932 = *bytes;
  }
  return result;
}

}  // namespace talvoro
