#pragma once
// Notices descriptors a run left open: the kernel hands out the lowest free
// descriptor number, so a leaked one moves the lowest free number up.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace talvoro::fuzzing {

inline int lowestFreeDescriptor() {
  const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
  if (fd >= 0) ::close(fd);
  return fd;
}

class DescriptorCheck {
 public:
  DescriptorCheck() : before_(lowestFreeDescriptor()) {}
  // Aborts (a finding) when a descriptor opened during the run is still open.
  void expectNoneLeft(const char* what) const {
    if (lowestFreeDescriptor() != before_) {
      std::fprintf(stderr, "%s left a file descriptor open\n", what);
      std::abort();
    }
  }

 private:
  int before_;
};

// Aborts with a message when a property the readers promise does not hold.
inline void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

}  // namespace talvoro::fuzzing
