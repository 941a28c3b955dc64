#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/save_destination.h"
#include "platform/staging_files.h"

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

// A pipe, a device or an open descriptor takes the bytes as they are.
int writeStream(const SaveDestination& destination, std::span<const std::uint8_t> bytes) {
  if (destination.descriptor >= 0) return writeAll(destination.descriptor, bytes) ? 0 : errno;
  const int fd = ::open(destination.file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = writeAll(fd, bytes) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// The new bytes in a file of their own in `folder`, flushed, under the name
// `stagingPath`. An unnamed file gets its name only once it is complete, so a
// kill while writing leaves nothing. Returns 0 or the error number.
int writeStaged(const std::string& folder, const std::string& stagingPath, const struct stat* old,
                std::span<const std::uint8_t> bytes) {
  const auto finish = [&](int fd, bool named) {
    // A replaced file keeps its permissions.
    if (old != nullptr) (void)::fchmod(fd, old->st_mode & 07777);
    int error = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
    if (error == 0 && !named) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, stagingPath.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        error = errno;
      }
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0 && named) ::unlink(stagingPath.c_str());
    return error;
  };
  const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (unnamed >= 0) {
    const int error = finish(unnamed, false);
    // Without /proc the unnamed file cannot be given a name: write a named one.
    if (error != ENOENT) return error;
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    return errno;
  }
  const int fd =
      ::open(stagingPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return errno;
  return finish(fd, true);
}

}  // namespace

int replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  namespace fs = std::filesystem;
  const SaveDestination destination = findSaveDestination(path);
  if (destination.kind == SaveDestination::Kind::refused) return destination.error;
  if (destination.kind == SaveDestination::Kind::stream) return writeStream(destination, bytes);

  const fs::path target = destination.file;
  const fs::path parent = target.parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();

  // A write-protected file stays protected: it is refused as opening it for
  // writing would refuse it, although the folder would allow replacing it.
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;

  removeAbandonedStagingFiles(folder);
  const std::string stagingPath = (fs::path(folder) / stagingFileName(target.filename().string()));
  if (const int error = writeStaged(folder, stagingPath, replacing ? &old : nullptr, bytes)) {
    return error;
  }
  if (::rename(stagingPath.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(stagingPath.c_str());
    return error;
  }

  // Make the rename itself durable; the new file is in place either way.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    (void)::fsync(folderFd);
    ::close(folderFd);
  }
  return 0;
}

}  // namespace talvoro
