#pragma once
// The text of an F0 limit in edit box 211 or 212: how a limit is shown and
// how a typed one is read.

#include <optional>
#include <string>

namespace talvoro {

// The number at the start of the text: the standard text-to-double conversion
// of at most 19 bytes, with '.' as the decimal point whatever locale the
// window system has set. Nothing when the text does not begin with a finite
// number ("abc", "", "nan", "inf").
std::optional<float> parseF0LimitText(const std::string& text);

// "%3.0f": whole hertz, right-aligned in three places (" 80", "650"). It has
// no decimals, so it reads the same under every locale.
std::string f0LimitText(float hertz);

}  // namespace talvoro
