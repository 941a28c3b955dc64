#include "ui/f0_limit_text.h"

#include <locale.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace talvoro::ui {

std::string limitText(float hertz) {
  // The C library prints with the locale's decimal point, but "%3.0f" prints
  // no decimals: the text is the same under every locale.
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%3.0f", static_cast<double>(hertz));
  return text.data();
}

float parseLimitText(std::string_view text) {
  static const locale_t plainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string head(text.substr(0, 19));
  if (plainLocale == nullptr) return static_cast<float>(std::strtod(head.c_str(), nullptr));
  return static_cast<float>(strtod_l(head.c_str(), nullptr, plainLocale));
}

}  // namespace talvoro::ui
