#pragma once
// Shift-JIS (CP932) <-> UTF-8. Lyrics are stored as CP932 bytes; everything
// shown on the screen is UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace talvoro {

// Nothing when the text holds a character CP932 cannot encode (or is not UTF-8).
std::optional<std::string> utf8ToCp932(std::string_view utf8);
// Nothing when the bytes are not valid CP932.
std::optional<std::string> cp932ToUtf8(std::string_view cp932);
// Lossy variant for display: invalid bytes become U+FFFD.
std::string cp932ToUtf8Lossy(std::string_view cp932);
// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8(std::string_view text);

}  // namespace talvoro
