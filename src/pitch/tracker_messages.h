#pragma once
// Messages the analysis leaves for the user, in the order they arose. Each is
// shown as an OK box without an owner window; the caller decides where and when.

#include <string>
#include <vector>

namespace talvoro {

struct TrackerMessage {
  std::string text;
  std::string caption;
};

using TrackerMessages = std::vector<TrackerMessage>;

}  // namespace talvoro
