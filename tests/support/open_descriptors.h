#pragma once
// The file descriptors the test process holds open: a part that lets go of a
// recording's file leaves the count where it was.

#include <filesystem>

namespace talvoro::testing {

inline int openDescriptorCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

}  // namespace talvoro::testing
