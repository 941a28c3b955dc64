#pragma once
// A notice of the core in the Japanese words the command line prints, for
// tests that check what a user reads.

#include <string>

#include "messages/notice_words.h"

namespace talvoro::testing {

inline std::string japaneseText(const Notice& notice) {
  return noticeWords(notice, Language::japanese).text;
}
inline std::string japaneseCaption(const Notice& notice) {
  return noticeWords(notice, Language::japanese).caption;
}

}  // namespace talvoro::testing
