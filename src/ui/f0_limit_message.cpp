/*
 * Turns the two typed limits into one message about the first problem found: an unreadable floor,
 * then an unreadable ceiling, then whatever checkF0Limits reports for the pair. An empty result
 * means that analysis may start.
 */
#include "ui/f0_limit_message.h"

#include <charconv>

#include "pitch/f0_limits.h"
#include "project/f0_limit_text.h"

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
  // Languages other than Simplified Chinese get the Japanese text.
  const bool chinese = language == UiLanguage::simplifiedChinese;
  const std::optional<float> floor = parseF0LimitText(floorText);
  if (!floor) {
    return chinese ? "最小值「" + floorText + "」不是数字"
                   : "最小の「" + floorText + "」は数値ではありません";
  }
  const std::optional<float> ceiling = parseF0LimitText(ceilingText);
  if (!ceiling) {
    return chinese ? "最大值「" + ceilingText + "」不是数字"
                   : "最大の「" + ceilingText + "」は数値ではありません";
  }
  const std::string rate = std::to_string(sampleRate) + " Hz";
  switch (checkF0Limits(*floor, *ceiling, sampleRate)) {
    // The floor may equal its bound: at 44100 Hz the stated 1/10000 is 4.41 Hz.
    case F0LimitFault::floorTooLow: {
      const std::string lowest = hertz(lowestF0Floor(sampleRate));
      return chinese ? "最小值须不低于" + lowest + "（采样率" + rate + "的1/10000）"
                     : "最小は" + lowest + "以上にしてください（サンプリング周波数" + rate +
                           "の1/10000）";
    }
    // Here the bound itself is excluded by the wording: at 44100 Hz the ceiling must stay below
    // 22050 Hz.
    case F0LimitFault::ceilingTooHigh: {
      const std::string bound = hertz(f0CeilingBound(sampleRate));
      return chinese
                 ? "最大值须低于" + bound + "（采样率" + rate + "的一半）"
                 : "最大は" + bound + "未満にしてください（サンプリング周波数" + rate + "の半分）";
    }
    case F0LimitFault::floorNotBelowCeiling:
      // Shows the numbers as they were read, not the typed text, so the user sees which values
      // were compared.
      return chinese ? "最小值(" + hertz(*floor) + ")须小于最大值(" + hertz(*ceiling) + ")"
                     : "最小(" + hertz(*floor) + ")は最大(" + hertz(*ceiling) +
                           ")より小さくしてください";
    case F0LimitFault::none:
      break;
  }
  return std::nullopt;
}

}  // namespace talvoro::ui
