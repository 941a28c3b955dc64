#pragma once
// An output file written under a temporary name and moved to its final place
// only when everything went well, so that a failed or interrupted command
// never leaves a half-written file under the name the user asked for. A
// staged file that was not committed is removed when the object goes. As
// with every save, a replaced file keeps its permissions, and a symbolic link
// has the file it points to replaced. A named pipe, a device or standard
// output (/dev/stdout) is staged in the temporary folder and its bytes copied
// to it on commit; a folder or any other kind of file is refused before
// anything is written (`refusal`).

#include <memory>
#include <string>
#include <vector>

#include "platform/save_destination.h"

namespace talvoro {

class StagedFile {
 public:
  explicit StagedFile(std::string finalPath);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Where the writer writes: a hidden name in the final file's folder (in
  // the temporary folder for a stream).
  const std::string& stagingPath() const { return stagingPath_; }
  const std::string& finalPath() const { return finalPath_; }
  // Why the final path cannot take a file ("cannot write PATH: reason"), or
  // empty when it can.
  std::string refusal() const;
  // Whether the bytes go to a stream, which a commit cannot take back.
  bool toStream() const { return destination_.kind == SaveDestination::Kind::stream; }
  // Whether the writer left a file under the staging name.
  bool written() const;
  // Moves the staged file to its final name (an older file there is kept
  // aside until the object goes, for `takeBack`). On failure returns false
  // and sets `error` to a readable reason.
  bool commit(std::string& error);
  // Undoes a commit of a file: the older file returns, or the new one goes
  // where there was none. Returns false when that failed.
  bool takeBack();

 private:
  std::string finalPath_;
  SaveDestination destination_;
  std::string stagingPath_;
  std::string keptPath_;  // the replaced file, kept aside after a commit
  bool committed_ = false;
};

// Moves every staged file into place as one set, the files before the streams
// (which cannot be taken back). When one cannot move, those moved before it
// are taken back, so the folder holds the whole old set; `error` says which
// failed and why.
bool commitStagedFiles(const std::vector<std::unique_ptr<StagedFile>>& staged, std::string& error);

}  // namespace talvoro
