#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace talvoro::fuzzing {
namespace {

int inputDescriptor() {
  static const int fd = [] {
    const int made = ::memfd_create("talvoro-fuzz-input", MFD_CLOEXEC);
    if (made < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    return made;
  }();
  return fd;
}

}  // namespace

std::string writeInput(const std::uint8_t* data, std::size_t size) {
  const int fd = inputDescriptor();
  if (::ftruncate(fd, 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (written <= 0) std::abort();
    done += static_cast<std::size_t>(written);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

AttachedProject::AttachedProject() { host.answers.assign(64, Answer::cancel); }

void AttachedProject::destroyProject() { project.destroy(); }

AttachedProject::~AttachedProject() { destroyProject(); }

}  // namespace talvoro::fuzzing
