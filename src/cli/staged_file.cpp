#include "cli/staged_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_error.h"
#include "platform/staging_files.h"

namespace talvoro {
namespace {

std::string folderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

std::string makeStagingPath(const SaveDestination& destination, const std::string& finalPath) {
  namespace fs = std::filesystem;
  const std::string name = fs::path(finalPath).filename().string();
  if (destination.kind == SaveDestination::Kind::file) {
    const std::string folder = folderOf(destination.file);
    removeAbandonedStagingFiles(folder);
    return (fs::path(folder) / stagingFileName(fs::path(destination.file).filename().string()))
        .string();
  }
  std::error_code error;
  fs::path temporary = fs::temp_directory_path(error);
  if (error) temporary = "/tmp";
  removeAbandonedStagingFiles(temporary.string());
  return (temporary / stagingFileName(name.empty() ? std::string("output") : name)).string();
}

// A name beside `target` for the file a commit replaces.
std::string keptFilePath(const std::string& target) {
  static std::atomic<unsigned> serial{0};
  std::string name(".");
  name.append(std::filesystem::path(target).filename().string());
  name.append(".old-");
  name.append(std::to_string(::getpid()));
  name.push_back('-');
  name.append(std::to_string(serial++));
  return (std::filesystem::path(folderOf(target)) / name).string();
}

}  // namespace

StagedFile::StagedFile(std::string finalPath)
    : finalPath_(std::move(finalPath)),
      destination_(findSaveDestination(finalPath_)),
      stagingPath_(makeStagingPath(destination_, finalPath_)) {}

StagedFile::~StagedFile() {
  std::error_code ignored;
  if (!committed_) std::filesystem::remove(stagingPath_, ignored);
  if (!keptPath_.empty()) std::filesystem::remove(keptPath_, ignored);
}

std::string StagedFile::refusal() const {
  if (destination_.kind != SaveDestination::Kind::refused) return {};
  return "cannot write " + finalPath_ + ": " + fileErrorText(destination_.error);
}

bool StagedFile::written() const {
  std::error_code error;
  return std::filesystem::is_regular_file(stagingPath_, error);
}

bool StagedFile::commit(std::string& error) {
  if (const std::string refused = refusal(); !refused.empty()) {
    error = refused;
    return false;
  }
  if (!written()) {
    error = "nothing was written for " + finalPath_;
    return false;
  }
  if (toStream()) {
    std::ifstream in(stagingPath_, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (const int failed = replaceFileAtomically(finalPath_, bytes); failed != 0 || !in) {
      error = "cannot write " + finalPath_ + ": " + fileErrorText(failed != 0 ? failed : EIO);
      return false;
    }
    committed_ = true;
    std::error_code ignored;
    std::filesystem::remove(stagingPath_, ignored);
    return true;
  }
  const std::string& target = destination_.file;
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (replacing) {
    // A replaced file keeps its permissions.
    (void)::chmod(stagingPath_.c_str(), old.st_mode & 07777);
    // The older file stays reachable under a second name until the whole set
    // is in place (moved aside where the file system has no second names).
    const std::string kept = keptFilePath(target);
    if (::link(target.c_str(), kept.c_str()) != 0 && ::rename(target.c_str(), kept.c_str()) != 0) {
      error = "cannot write " + finalPath_ + ": " + fileErrorText(errno);
      return false;
    }
    keptPath_ = kept;
  }
  if (::rename(stagingPath_.c_str(), target.c_str()) != 0) {
    error = "cannot write " + finalPath_ + ": " + fileErrorText(errno);
    if (!keptPath_.empty() && ::access(target.c_str(), F_OK) != 0) {
      (void)::rename(keptPath_.c_str(), target.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove(keptPath_, ignored);
    keptPath_.clear();
    return false;
  }
  committed_ = true;
  return true;
}

bool StagedFile::takeBack() {
  if (!committed_ || toStream()) return !committed_;
  const std::string& target = destination_.file;
  const bool back = keptPath_.empty() ? ::unlink(target.c_str()) == 0
                                      : ::rename(keptPath_.c_str(), target.c_str()) == 0;
  if (back) {
    keptPath_.clear();
    committed_ = false;
  }
  return back;
}

bool commitStagedFiles(const std::vector<std::unique_ptr<StagedFile>>& staged, std::string& error) {
  std::vector<StagedFile*> order;
  for (const auto& file : staged) {
    if (!file->toStream()) order.push_back(file.get());
  }
  for (const auto& file : staged) {
    if (file->toStream()) order.push_back(file.get());
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i]->commit(error)) continue;
    std::string notBack;
    for (std::size_t j = i; j-- > 0;) {
      if (!order[j]->takeBack()) notBack += " " + order[j]->finalPath();
    }
    if (!notBack.empty()) {
      error += "; these could not be put back:" + notBack;
    } else if (i > 0) {
      error += "; the files moved before it were put back";
    }
    return false;
  }
  return true;
}

}  // namespace talvoro
