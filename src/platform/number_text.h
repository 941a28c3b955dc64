#pragma once
// Decimal numbers as the system prints them: always with '.', whatever
// locale the window system or a library has set.

#include <charconv>
#include <string>

namespace talvoro {

// As "%.*f" in the C locale, written at `out` (up to `end`): `precision`
// decimals. Returns the end of what was written (`out` when it did not fit).
inline char* writeFixed(char* out, char* end, double value, int precision) {
  const auto result = std::to_chars(out, end, value, std::chars_format::fixed, precision);
  return result.ec == std::errc() ? result.ptr : out;
}

// As "%*.*f" in the C locale: `precision` decimals, right-aligned in `width`
// characters.
inline std::string fixedText(double value, int precision, int width = 0) {
  char digits[400];
  std::string text(digits, writeFixed(digits, digits + sizeof digits, value, precision));
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace talvoro
