/*
 * Each object fixes its staging path once, at construction, from the resolved target rather than
 * from the name the caller gave. The writer fills that path, commit() renames it over the target
 * and sets committed_, and that flag alone tells the destructor to leave the path be.
 */
#include "cli/staged_file.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"

namespace talvoro {
namespace {

std::atomic<unsigned> stagedCount{0};

// For target /a/take.png in process 812 the first name is /a/.take.png.part-812-0. The process id
// and the counter keep parallel stagings of one target apart.
std::string makeStagingPath(const std::string& targetPath) {
  const std::filesystem::path target(targetPath);
  std::string name(".");
  name.append(target.filename().string());
  name.append(".part-");
  name.append(std::to_string(::getpid()));
  name.push_back('-');
  name.append(std::to_string(stagedCount++));
  return (target.parent_path() / name).string();
}

}  // namespace

StagedFile::StagedFile(std::string finalPath)
    : finalPath_(std::move(finalPath)),
      targetPath_(saveTarget(finalPath_)),
      stagingPath_(makeStagingPath(targetPath_)) {}

StagedFile::~StagedFile() {
  if (committed_) return;
  std::error_code ignored;
  std::filesystem::remove(stagingPath_, ignored);
}

bool StagedFile::written() const {
  std::error_code error;
  return std::filesystem::is_regular_file(stagingPath_, error);
}

bool StagedFile::commit(std::string& error) {
  if (!written()) {
    error = "nothing was written for " + finalPath_;
    return false;
  }
  std::error_code code;
  // A replaced file keeps its permissions.
  const std::filesystem::file_status old = std::filesystem::status(targetPath_, code);
  if (!code && std::filesystem::is_regular_file(old)) {
    std::filesystem::permissions(stagingPath_, old.permissions(), code);
  }
  // Failing to read or copy the permissions does not stop the commit; only the rename decides.
  code.clear();
  std::filesystem::rename(stagingPath_, targetPath_, code);
  if (code) {
    error = "cannot write " + finalPath_ + ": " + code.message();
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace talvoro
