#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace talvoro {
namespace {

// Writes all of `bytes`, retrying short writes; false with errno set on failure.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {  // no progress and no reason given
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Creates a new temporary file in `folder`, with the permissions a newly
// created file gets (0666 less the umask). Returns the descriptor, or -1 with
// errno set.
int createTemporaryFile(const std::string& folder, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath =
        folder + "/.talvoro-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string saveTarget(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Saving through a symbolic link replaces the file it points to, not the link.
  if (!fs::is_symlink(path, error)) return path;
  const fs::path resolved = fs::canonical(path, error);
  return error || resolved.empty() ? path : resolved.string();
}

int replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  namespace fs = std::filesystem;
  const fs::path target = saveTarget(path);
  const fs::path parent = target.parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();

  // A write-protected file stays protected: it is refused as opening it for
  // writing would refuse it, although the folder would allow replacing it.
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;

  std::string tempPath;
  const int fd = createTemporaryFile(folder, tempPath);
  if (fd < 0) return errno;
  const auto abandon = [&](int fdToClose) {
    const int error = errno;
    if (fdToClose >= 0) ::close(fdToClose);
    ::unlink(tempPath.c_str());
    return error;
  };

  // A replaced file keeps its permissions.
  if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
  if (!writeAll(fd, bytes)) return abandon(fd);
  if (::fsync(fd) != 0) return abandon(fd);
  if (::close(fd) != 0) return abandon(-1);
  if (::rename(tempPath.c_str(), target.c_str()) != 0) return abandon(-1);

  // Make the rename itself durable; the new file is in place either way.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    (void)::fsync(folderFd);
    ::close(folderFd);
  }
  return 0;
}

}  // namespace talvoro
