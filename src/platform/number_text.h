#pragma once
// Decimal numbers as the system prints them: always with '.', whatever
// locale the window system or a library has set.

#include <charconv>
#include <string>

namespace talvoro {

// As "%*.*f" in the C locale: `precision` decimals, right-aligned in `width`
// characters.
inline std::string fixedText(double value, int precision, int width = 0) {
  char digits[400];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
  std::string text(digits, result.ec == std::errc() ? result.ptr : digits);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace talvoro
