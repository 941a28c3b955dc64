#pragma once
// Messages the analysis leaves for the user, in the order they arose: notices
// naming the routine that gave them (with its numbers, where it has any). Each
// is shown as an OK box without an owner window; the caller decides where and
// when.

#include <utility>
#include <vector>

#include "platform/notice.h"

namespace talvoro {

using TrackerMessage = Notice;
using TrackerMessages = std::vector<TrackerMessage>;

// A message of a tracker routine, without a caption unless one is given.
inline TrackerMessage trackerMessage(MessageKind kind, std::vector<double> numbers = {},
                                     CaptionKind caption = CaptionKind::none) {
  TrackerMessage message;
  message.kind = kind;
  message.caption = caption;
  message.values.numbers = std::move(numbers);
  return message;
}

}  // namespace talvoro
