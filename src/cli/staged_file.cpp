#include "cli/staged_file.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace talvoro {
namespace {

std::atomic<unsigned> stagedCount{0};

std::string makeStagingPath(const std::string& finalPath) {
  const std::filesystem::path target(finalPath);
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
    : finalPath_(std::move(finalPath)), stagingPath_(makeStagingPath(finalPath_)) {}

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
  std::filesystem::rename(stagingPath_, finalPath_, code);
  if (code) {
    error = "cannot write " + finalPath_ + ": " + code.message();
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace talvoro
