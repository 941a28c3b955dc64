#pragma once
// Unsaved changes kept on disk while the program runs, so that a crash or a
// killed session loses at most the last minute: the project file bytes of the
// open document and the path of its own file, written atomically into the
// user's state folder under this process's id. A normal save or quit removes
// them; the next start offers what a run that has ended left behind.
//
// Thread affinity: the user-interface thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace talvoro::ui {

class RecoveryFile {
 public:
  // $XDG_STATE_HOME/talvoro, else ~/.local/state/talvoro; empty without a home.
  static std::string defaultFolder();

  // Recovery in `folder`; an empty folder turns it off.
  explicit RecoveryFile(std::string folder);

  bool enabled() const { return !folder_.empty(); }
  // Writes this run's recovery; 0 or the error number of the failed step.
  int write(std::span<const std::uint8_t> projectBytes, const std::string& documentPath);
  // Removes this run's recovery, if any.
  void remove();

  // What an ended run left: its project file and the path of the document's
  // own file ("" for a document never saved).
  struct LeftOver {
    std::string projectFile;
    std::string documentPath;
  };
  // The newest recovery of a run that is no longer running.
  std::optional<LeftOver> findLeftOver() const;
  static void discard(const LeftOver& leftOver);

  std::string projectFile() const;

 private:
  std::string folder_;
  std::string stem_;  // folder/pid
};

}  // namespace talvoro::ui
