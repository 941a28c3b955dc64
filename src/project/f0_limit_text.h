#pragma once
// Reading an F0 limit as the user typed it into edit box 211 or 212, and
// writing one there.

#include <optional>
#include <string>

namespace talvoro {

// The number at the start of the text: the standard text-to-double conversion
// of at most 19 bytes, with '.' as the decimal point whatever locale the
// window system has set. Nothing when the text does not begin with a finite
// number ("abc", "", "nan", "inf").
std::optional<float> parseF0LimitText(const std::string& text);

// A limit as the boxes show an analysis's settings: whole hertz, "%3.0f".
std::string f0LimitText(float hertz);

}  // namespace talvoro
