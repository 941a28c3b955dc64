#pragma once
// What only a front end can do for the core: message boxes (the core's
// notices worded in the front end's language, questions, and the front end's
// own messages), file dialogs, the analysis progress notice and
// repaint requests. Implemented on Qt (ui/), on the console (cli/) and as a
// scripted fake (tests/support).
//
// Thread affinity: every call comes from the user-interface thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notice.h"
#include "platform/progress_listener.h"
#include "platform/rect.h"

namespace talvoro {

enum class Buttons { ok, okCancel };
enum class Answer { ok, cancel };

struct FileFilter {
  std::string description;  // "Wave files(*.wav)"
  std::string pattern;      // "*.wav"
};

struct FileDialogRequest {
  std::string title;
  std::vector<FileFilter> filters;
  std::string defaultExtension;  // without the dot, "" for none
  std::string initialName;
  std::string initialFolder;     // where the dialog starts, "" for the working folder
  bool mustExist = false;        // open dialogs: the chosen file must exist
  bool promptOverwrite = false;  // save dialogs: ask before replacing a file
};

class Host {
 public:
  virtual ~Host() = default;

  // Shows a message box with UTF-8 text and caption; returns the button pressed.
  virtual Answer messageBox(std::string_view text, std::string_view caption, Buttons buttons,
                            Owner owner) = 0;
  // Shows a notice the core handed back, worded in the front end's language;
  // returns the button pressed.
  virtual Answer showNotice(const Notice& notice, Buttons buttons) = 0;
  // Shows a notice with an OK button.
  void show(const Notice& notice) { showNotice(notice, Buttons::ok); }
  // Shows the warnings and the notice of an outcome; returns whether it was done.
  bool report(const Outcome& outcome) {
    for (const Notice& warning : outcome.warnings) show(warning);
    if (outcome.notice) show(*outcome.notice);
    return outcome.done;
  }

  // Returns the chosen path, or nothing when the dialog was closed without a choice.
  virtual std::optional<std::string> openFileDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> saveFileDialog(const FileDialogRequest& request) = 0;

  // The notice shown while the pitch tracker runs. It cannot cancel the run.
  virtual void beginProgress() = 0;
  // Fraction of the analysis done, 0 to 1, after each block.
  virtual void reportProgress(double fractionDone) = 0;
  virtual void endProgress() = 0;

  // Marks a window rectangle for repainting without erasing it.
  virtual void invalidate(const Rect& area) = 0;
};

// The host's progress notice as the listener of an operation's progress.
class HostProgress final : public ProgressListener {
 public:
  explicit HostProgress(Host& host) : host_(host) {}
  void begin() override { host_.beginProgress(); }
  void report(double fractionDone) override { host_.reportProgress(fractionDone); }
  void end() override { host_.endProgress(); }

 private:
  Host& host_;
};

}  // namespace talvoro
