#pragma once
// The text of the F0 limit edit boxes: how a limit is shown and how a typed
// one is read.

#include <string>
#include <string_view>

namespace talvoro::ui {

// "%3.0f": whole hertz, right-aligned in three places (" 80", "650").
std::string limitText(float hertz);

// The standard text-to-double conversion (leading number, 0 when there is
// none) of at most 19 bytes, with '.' as the decimal point whatever locale the
// window system has set.
float parseLimitText(std::string_view text);

}  // namespace talvoro::ui
