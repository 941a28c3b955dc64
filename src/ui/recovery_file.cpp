/*
 * Keeps a pair of files for a process, one with the project bytes and one with the document's
 * path, both named after the process id. Writing and removing touch this process's own pair, while
 * the search goes through the whole folder, skips processes that still run and returns the newest
 * remaining project. An empty folder name turns all three into no-ops.
 */
#include "ui/recovery_file.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"

namespace talvoro::ui {

namespace {

namespace fs = std::filesystem;

constexpr const char* projectSuffix = ".tlo";
constexpr const char* pathSuffix = ".path";

// True while the process that wrote a recovery still runs.
bool processRuns(long pid) {
  // kill() takes zero and negative ids as process groups, so these count as not running.
  if (pid <= 0) return false;
  // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it exists but
  // may not be signalled by this user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// A file that cannot be opened reads as an empty string, so a missing .path file looks like a
// document never saved.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string RecoveryFile::defaultFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is ignored and HOME is tried instead.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/talvoro";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state/talvoro";
  return {};
}

RecoveryFile::RecoveryFile(std::string folder) : folder_(std::move(folder)) {
  if (enabled()) stem_ = folder_ + "/" + std::to_string(static_cast<long>(::getpid()));
}

std::string RecoveryFile::projectFile() const { return stem_ + projectSuffix; }

int RecoveryFile::write(std::span<const std::uint8_t> projectBytes,
                        const std::string& documentPath) {
  if (!enabled()) return 0;
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) return error.value();
  // The path first: a project file without its path still restores.
  const std::vector<std::uint8_t> path(documentPath.begin(), documentPath.end());
  if (const int failed = replaceFileAtomically(stem_ + pathSuffix, path)) return failed;
  return replaceFileAtomically(projectFile(), projectBytes);
}

void RecoveryFile::remove() {
  if (!enabled()) return;
  // discard() derives the .path name from the project file, so the document path can stay empty
  // here.
  discard({projectFile(), {}});
}

std::optional<RecoveryFile::LeftOver> RecoveryFile::findLeftOver() const {
  if (!enabled()) return std::nullopt;
  std::error_code error;
  std::optional<LeftOver> newest;
  fs::file_time_type newestTime;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
    const fs::path& file = entry.path();
    if (file.extension() != projectSuffix) continue;
    char* end = nullptr;
    const std::string stem = file.stem().string();
    const long pid = std::strtol(stem.c_str(), &end, 10);
    // The whole stem has to be a number: "1234.tlo" is considered, "12a.tlo" is not. This run's
    // own file is skipped as well, because its process is running.
    if (end == stem.c_str() || *end != '\0' || processRuns(pid)) continue;
    const fs::file_time_type time = entry.last_write_time(error);
    if (error || (newest && time <= newestTime)) continue;
    fs::path pathFile = file;
    pathFile.replace_extension(pathSuffix);
    newest = LeftOver{file.string(), readText(pathFile.string())};
    newestTime = time;
  }
  return newest;
}

void RecoveryFile::discard(const LeftOver& leftOver) {
  fs::path pathFile = leftOver.projectFile;
  pathFile.replace_extension(pathSuffix);
  std::error_code error;
  fs::remove(leftOver.projectFile, error);
  fs::remove(pathFile, error);
}

}  // namespace talvoro::ui
