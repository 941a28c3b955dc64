#pragma once
// A Host for tests: records every call, answers message boxes and file dialogs
// from a script, and holds the edit-box texts and check states.

#include <deque>
#include <map>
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
};

struct RecordedDialog {
  bool save;
  FileDialogRequest request;
};

class ScriptedHost : public Host {
 public:
  Answer messageBox(std::string_view text, std::string_view caption, Buttons buttons,
                    Owner owner) override;
  std::string editText(int controlId) override;
  void setEditText(int controlId, std::string_view text) override;
  bool isChecked(int controlId) override;
  void enableControl(int controlId, bool enabled) override;
  void enableMenuItem(int itemId, bool enabled) override;
  void setTitle(std::string_view text) override;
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
  std::map<int, std::string> editTexts;
  std::map<int, bool> checked;
  std::map<int, bool> controlsEnabled;
  std::map<int, bool> menuItemsEnabled;
  std::string title;
  int progressBegun = 0;
  int progressEnded = 0;
  std::vector<double> progressFractions;
  std::vector<Rect> invalidated;
};

}  // namespace talvoro::testing
