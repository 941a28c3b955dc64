/*
 * Stages the bytes in an exclusively created temporary file and puts it in place with a rename.
 * The calls run open, write as often as needed, then commit; they share the descriptor, the
 * temporary path and a failure flag that holds until the next successful open. A finished commit
 * leaves neither descriptor nor path, so the discard in the destructor then has nothing to remove.
 */
#include "export/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

namespace talvoro {

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::open(const std::string& destination) {
  discard();
  destination_ = destination;
  // A short hidden name in the destination's folder, so that the rename stays
  // within one file system and a long destination name still leaves room.
  const std::filesystem::path folder = std::filesystem::path(destination).parent_path();
  const std::filesystem::path base = folder.empty() ? std::filesystem::path(".") : folder;
  // O_EXCL with a random name: the file is new and ours; the umask applies.
  std::random_device random;
  // Only a name that is already taken earns another try; after 100 taken names descriptor_ is
  // still -1 and the result is false.
  for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
    char name[48];
    std::snprintf(name, sizeof name, ".talvoro-export-%08x%08x", random(), random());
    const std::string candidate = (base / name).string();
    descriptor_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
      temporaryPath_ = candidate;
    } else if (errno != EEXIST) {
      return false;
    }
  }
  failed_ = false;
  return descriptor_ >= 0;
}

bool ReplacementFile::write(std::span<const std::uint8_t> bytes) {
  if (descriptor_ < 0 || failed_) return false;
  std::size_t done = 0;
  // The system call may take only part of the bytes or be interrupted by a signal, so the loop
  // goes on from done.
  while (done < bytes.size()) {
    const ssize_t written = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool ReplacementFile::commit() {
  if (descriptor_ < 0) return false;
  const int descriptor = descriptor_;
  // Giving up the member first keeps a later discard from closing the same descriptor number
  // twice.
  descriptor_ = -1;
  // The data is flushed before the rename, so that the destination name does not come to stand for
  // bytes that were never stored.
  bool ok = !failed_ && ::fsync(descriptor) == 0;
  if (::close(descriptor) != 0) ok = false;
  if (ok && std::rename(temporaryPath_.c_str(), destination_.c_str()) != 0) ok = false;
  if (!ok) {
    std::remove(temporaryPath_.c_str());
  }
  temporaryPath_.clear();
  return ok;
}

void ReplacementFile::discard() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (!temporaryPath_.empty()) {
    std::remove(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
}

}  // namespace talvoro
