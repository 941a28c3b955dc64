#include "export/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace talvoro {

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::open(const std::string& destination) {
  discard();
  destination_ = destination;
  std::vector<char> pattern(destination.begin(), destination.end());
  const std::string suffix = ".partial-XXXXXX";
  pattern.insert(pattern.end(), suffix.begin(), suffix.end());
  pattern.push_back('\0');
  descriptor_ = mkstemp(pattern.data());
  if (descriptor_ < 0) return false;
  temporaryPath_ = pattern.data();
  failed_ = false;
  // mkstemp makes the file private; give it the mode a plainly created file has.
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(descriptor_, 0666 & ~mask) != 0) failed_ = true;
  return true;
}

bool ReplacementFile::write(std::span<const std::uint8_t> bytes) {
  if (descriptor_ < 0 || failed_) return false;
  std::size_t done = 0;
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
  descriptor_ = -1;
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
