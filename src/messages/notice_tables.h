#pragma once
// The table of each language (japanese_notices.cpp, chinese_notices.cpp);
// front ends call noticeWords instead.

#include <string>

#include "platform/notice.h"

namespace talvoro::notice_tables {

std::string japaneseText(const Notice& notice);
std::string japaneseCaption(CaptionKind caption);
std::string chineseText(const Notice& notice);
std::string chineseCaption(CaptionKind caption);

// The values as the tables print them, the same in every language.
// A whole number ("12"); `index` past the numbers given reads as 0.
std::string wholeNumber(const NoticeValues& values, std::size_t index);
// Fixed decimals with a point ("1.5"), whatever the locale.
std::string decimals(const NoticeValues& values, std::size_t index, int precision);
// A value of a damaged project file: "nan" and "inf" as they are, else three decimals.
std::string fileValue(const NoticeValues& values, std::size_t index);
// The seconds of every number, two decimals each, separated by ", ".
std::string secondsList(const NoticeValues& values);
// The whole percent of number 0 in number 1 (0 when number 1 is 0).
std::string wholePercent(const NoticeValues& values);

}  // namespace talvoro::notice_tables
