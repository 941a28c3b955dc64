#include "platform/staging_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <set>

namespace talvoro {
namespace {

std::atomic<unsigned> stagingSerial{0};

// Parses "PID-N" followed by `suffix` at the end of `name` from `at` on.
bool parseOwner(std::string_view name, std::size_t at, std::string_view suffix, long& pid) {
  if (name.size() < at + suffix.size() || !name.ends_with(suffix)) return false;
  const std::string_view middle = name.substr(at, name.size() - at - suffix.size());
  const std::size_t dash = middle.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) return false;
  for (std::size_t i = 0; i < middle.size(); ++i) {
    if (i != dash && (middle[i] < '0' || middle[i] > '9')) return false;
  }
  return std::from_chars(middle.data(), middle.data() + dash, pid).ec == std::errc() && pid > 0;
}

// The process a staging name belongs to, or 0 for any other name.
long stagingOwner(std::string_view name) {
  if (!name.starts_with('.')) return 0;
  long pid = 0;
  if (name.starts_with(".talvoro-") && parseOwner(name, 9, ".tmp", pid)) return pid;
  const std::size_t part = name.rfind(".part-");
  if (part != std::string_view::npos && part > 0 && parseOwner(name, part + 6, "", pid)) return pid;
  return 0;
}

bool processIsGone(long pid) {
  if (pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string stagingFileName(std::string_view finalName) {
  std::string name(".");
  name.append(finalName);
  name.append(".part-");
  name.append(std::to_string(::getpid()));
  name.push_back('-');
  name.append(std::to_string(stagingSerial++));
  return name;
}

void removeAbandonedStagingFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  static std::mutex mutex;
  static std::set<std::string> looked;
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(folder.empty() ? "." : folder, error);
  {
    const std::lock_guard lock(mutex);
    if (error || !looked.insert(canonical.string()).second) return;
  }
  fs::directory_iterator entries(canonical, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    const long pid = stagingOwner(name);
    if (pid == 0 || !processIsGone(pid)) continue;
    struct stat info {};
    if (::lstat(entries->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid()) {
      continue;
    }
    ::unlink(entries->path().c_str());
  }
}

}  // namespace talvoro
