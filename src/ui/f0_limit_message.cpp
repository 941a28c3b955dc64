#include "ui/f0_limit_message.h"

#include <charconv>

#include "pitch/f0_limits.h"
#include "project/f0_limit_text.h"
#include "ui/window_texts.h"

namespace talvoro::ui {

namespace {

// The shortest text that reads back as the value, with '.' in every locale.
template <typename Number>
std::string hertz(Number value) {
  // The shortest form of a float or an integer fits well within 32 characters. to_chars writes no
  // terminating zero, so the string is built from the end pointer.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr) + " Hz";
}

}  // namespace

std::optional<std::string> f0LimitRefusal(const std::string& floorText,
                                          const std::string& ceilingText, int sampleRate,
                                          UiLanguage language) {
  const std::optional<float> floor = parseF0LimitText(floorText);
  if (!floor) {
    return windowTextWith(WindowText::floorNotNumber, language, floorText);
  }
  const std::optional<float> ceiling = parseF0LimitText(ceilingText);
  if (!ceiling) {
    return windowTextWith(WindowText::ceilingNotNumber, language, ceilingText);
  }
  const std::string rate = std::to_string(sampleRate) + " Hz";
  switch (checkF0Limits(*floor, *ceiling, sampleRate)) {
    case F0LimitFault::floorTooLow: {
      const std::string lowest = hertz(lowestF0Floor(sampleRate));
      return windowTextWith(WindowText::floorTooLow, language, lowest, rate);
    }
    case F0LimitFault::ceilingTooHigh: {
      const std::string bound = hertz(f0CeilingBound(sampleRate));
      return windowTextWith(WindowText::ceilingTooHigh, language, bound, rate);
    }
    case F0LimitFault::floorNotBelowCeiling:
      return windowTextWith(WindowText::floorNotBelowCeiling, language, hertz(*floor),
                            hertz(*ceiling));
    case F0LimitFault::none:
      break;
  }
  return std::nullopt;
}

}  // namespace talvoro::ui
