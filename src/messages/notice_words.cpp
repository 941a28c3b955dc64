#include "messages/notice_words.h"

#include <cmath>

#include "messages/notice_tables.h"
#include "platform/number_text.h"

namespace talvoro {

NoticeWords noticeWords(const Notice& notice, Language language) {
  NoticeWords words = language == Language::simplifiedChinese
                          ? NoticeWords{notice_tables::chineseText(notice),
                                        notice_tables::chineseCaption(notice.caption)}
                          : NoticeWords{notice_tables::japaneseText(notice),
                                        notice_tables::japaneseCaption(notice.caption)};
  // An opened recording's notices are captioned by what it is.
  if (notice.caption == CaptionKind::recording && !notice.values.recordingKind.empty()) {
    words.caption = notice.values.recordingKind;
  }
  return words;
}

std::string captionWords(CaptionKind caption, Language language) {
  return language == Language::simplifiedChinese ? notice_tables::chineseCaption(caption)
                                                 : notice_tables::japaneseCaption(caption);
}

namespace notice_tables {
namespace {

double number(const NoticeValues& values, std::size_t index) {
  return index < values.numbers.size() ? values.numbers[index] : 0.0;
}

}  // namespace

std::string wholeNumber(const NoticeValues& values, std::size_t index) {
  return std::to_string(static_cast<long long>(number(values, index)));
}

std::string decimals(const NoticeValues& values, std::size_t index, int precision) {
  return fixedText(number(values, index), precision);
}

std::string fileValue(const NoticeValues& values, std::size_t index) {
  const double value = number(values, index);
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return fixedText(value, 3);
}

std::string secondsList(const NoticeValues& values) {
  std::string places;
  for (std::size_t i = 0; i < values.numbers.size(); ++i) {
    if (i > 0) places += ", ";
    places += fixedText(values.numbers[i], 2);
  }
  return places;
}

std::string wholePercent(const NoticeValues& values) {
  const double part = number(values, 0);
  const double whole = number(values, 1);
  const double percent = whole > 0 ? 100.0 * part / whole : 0.0;
  return std::to_string(static_cast<long long>(std::floor(percent)));
}

}  // namespace notice_tables
}  // namespace talvoro
