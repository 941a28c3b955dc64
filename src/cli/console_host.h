#pragma once
// The Host of the command line. Message boxes become lines on standard error,
// "caption: text" (after an optional prefix naming the file being worked on);
// a confirmation (OK/Cancel) is accepted only when the user gave --yes; open
// dialogs answer with the path the command offers for them, if any, and save
// dialogs answer nothing; the progress notice drives the progress bar of the
// shared ConsoleOutput.
//
// Thread affinity: one host serves one VoiceProject on one thread; hosts on
// other threads may share the same ConsoleOutput.

#include <optional>
#include <string>

#include "cli/console_output.h"
#include "messages/notice_words.h"
#include "platform/host.h"

namespace talvoro {

class ConsoleHost final : public Host {
 public:
  // `prefix` starts every line this host writes ("take1.wav: "), may be empty;
  // `task` is this host's task in the output's progress batch.
  explicit ConsoleHost(ConsoleOutput& output, std::string prefix = {}, int task = 0);

  Answer messageBox(std::string_view text, std::string_view caption, Buttons buttons,
                    Owner owner) override;
  // A notice of the core as a message box in the command line's words.
  Answer showNotice(const Notice& notice, Buttons buttons) override;
  std::optional<std::string> openFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> saveFileDialog(const FileDialogRequest& request) override;
  void beginProgress() override;
  void reportProgress(double fractionDone) override;
  void endProgress() override;
  void invalidate(const Rect& area) override;

  // Writes one line of the command's own (with the prefix).
  void note(std::string_view text);

  // Policy, set by the command from its options.
  bool assumeYes = false;                       // --yes: confirmations are accepted
  std::optional<std::string> openDialogAnswer;  // path an open dialog is answered with

 private:
  ConsoleOutput& output_;
  std::string prefix_;
  int task_;
};

// The words of a core notice on the command line: its Japanese table.
NoticeWords consoleWords(const Notice& notice);

// One line for a message box: "caption: text", line breaks of the text
// folded into single spaces; just the text when the caption is empty.
std::string formatMessage(std::string_view caption, std::string_view text);

}  // namespace talvoro
