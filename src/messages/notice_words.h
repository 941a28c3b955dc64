#pragma once
// The words of the core's notices: each front end turns a Notice (a reason
// with its values) into the text and caption it shows, from one table per
// language. The command line and the window's Japanese menu share the
// Japanese table, so the command line prints the same bytes the window shows.

#include <string>

#include "messages/language.h"
#include "platform/notice.h"

namespace talvoro {

struct NoticeWords {
  std::string text;     // UTF-8, lines separated by '\n'
  std::string caption;  // "" for a box without a title
};

NoticeWords noticeWords(const Notice& notice, Language language);
std::string captionWords(CaptionKind caption, Language language);

}  // namespace talvoro
