#pragma once
// An output file written under a temporary name beside its final place and
// moved there only when everything went well, so that a failed or interrupted
// command never leaves a half-written file under the name the user asked for.
// A staged file that was not committed is removed when the object goes. As
// with every save, a replaced file keeps its permissions, and a symbolic link
// has the file it points to replaced.

#include <string>

namespace talvoro {

class StagedFile {
 public:
  explicit StagedFile(std::string finalPath);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Where the writer writes: a hidden name in the final file's folder.
  const std::string& stagingPath() const { return stagingPath_; }
  const std::string& finalPath() const { return finalPath_; }
  // Whether the writer left a file under the staging name.
  bool written() const;
  // Moves the staged file to its final name (replacing an older file there).
  // On failure returns false and sets `error` to a readable reason.
  bool commit(std::string& error);

 private:
  std::string finalPath_;
  std::string targetPath_;  // finalPath_, or the file it links to
  std::string stagingPath_;
  bool committed_ = false;
};

}  // namespace talvoro
