#pragma once
// A Host for tests: records every call and answers message boxes and file
// dialogs from a script. The core's notices are recorded in the Japanese words
// the command line prints (and the window's Japanese menu shows), with the
// notice itself beside them.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace talvoro::testing {

struct RecordedMessage {
  std::string text;
  std::string caption;
  Buttons buttons;
  Owner owner;
  std::optional<Notice> notice;  // the notice worded, for the core's messages
};

struct RecordedDialog {
  bool save;
  FileDialogRequest request;
};

class ScriptedHost : public Host {
 public:
  Answer messageBox(std::string_view text, std::string_view caption, Buttons buttons,
                    Owner owner) override;
  Answer showNotice(const Notice& notice, Buttons buttons) override;
  std::optional<std::string> openFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> saveFileDialog(const FileDialogRequest& request) override;
  void beginProgress() override;
  void reportProgress(double fractionDone) override;
  void endProgress() override;
  void invalidate(const Rect& area) override;

  // Script: answers for the next message boxes (default ok) and the next
  // dialogs (default: closed without a choice).
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> dialogAnswers;

  // Recorded state.
  std::vector<RecordedMessage> messages;
  std::vector<RecordedDialog> dialogs;
  int progressBegun = 0;
  int progressEnded = 0;
  std::vector<double> progressFractions;
  std::vector<Rect> invalidated;
};

}  // namespace talvoro::testing
