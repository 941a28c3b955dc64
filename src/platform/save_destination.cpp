#include "platform/save_destination.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace talvoro {
namespace {

// The descriptor number `path` names when it is an entry of this process's
// descriptor folder, else -1. The folder is compared after resolving it, so
// /dev/fd/1 and /proc/self/fd/1 both count.
int ownDescriptorAt(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  int number = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (error != std::errc() || end != name.data() + name.size() || number < 0) return -1;
  char* folder = ::realpath(path.parent_path().c_str(), nullptr);
  if (folder == nullptr) return -1;
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd";
  const bool isOwn = own == folder;
  std::free(folder);
  return isOwn ? number : -1;
}

}  // namespace

SaveDestination findSaveDestination(const std::string& path) {
  namespace fs = std::filesystem;
  SaveDestination destination;
  fs::path current = path;
  for (int hop = 0; hop < 40; ++hop) {
    if (const int descriptor = ownDescriptorAt(current); descriptor >= 0) {
      destination.kind = SaveDestination::Kind::stream;
      destination.file = current.string();
      destination.descriptor = descriptor;
      return destination;
    }
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno == ENOENT) {  // a new file; a missing folder fails when the file is created
        destination.kind = SaveDestination::Kind::file;
        destination.file = current.string();
      } else {
        destination.error = errno;
      }
      return destination;
    }
    if (S_ISLNK(info.st_mode)) {
      std::string target(PATH_MAX, '\0');
      const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
      if (length < 0) {
        destination.error = errno;
        return destination;
      }
      target.resize(static_cast<std::size_t>(length));
      current = fs::path(target).is_absolute() ? fs::path(target) : current.parent_path() / target;
      continue;
    }
    destination.file = current.string();
    if (S_ISREG(info.st_mode)) {
      destination.kind = SaveDestination::Kind::file;
    } else if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
      destination.kind = SaveDestination::Kind::stream;
    } else {
      destination.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    return destination;
  }
  destination.error = ELOOP;
  return destination;
}

}  // namespace talvoro
