/*
 * Converts an F0 limit from typed text to a float and back to text.
 */
#include "project/f0_limit_text.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>

#include "platform/number_text.h"

namespace talvoro {

std::optional<float> parseF0LimitText(const std::string& text) {
  // Made on the first call and reused after it. If it could not be made, strtod reads by the
  // current locale instead.
  static const locale_t plainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string head = text.substr(0, 19);
  char* end = nullptr;
  const double value = plainLocale == nullptr ? std::strtod(head.c_str(), &end)
                                              : strtod_l(head.c_str(), &end, plainLocale);
  if (end == head.c_str() || !std::isfinite(value)) return std::nullopt;
  return static_cast<float>(value);
}

std::string f0LimitText(float hertz) { return fixedText(hertz, 0, 3); }

}  // namespace talvoro
