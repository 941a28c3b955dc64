#include "cli/console_host.h"

namespace talvoro {

std::string formatMessage(std::string_view caption, std::string_view text) {
  std::string folded;
  bool pendingBreak = false;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      pendingBreak = true;
      continue;
    }
    // A break is held back until an ordinary character follows, so "\na\r\n\nb\n" becomes "a b",
    // with no space at either end.
    if (pendingBreak && !folded.empty()) folded += ' ';
    pendingBreak = false;
    folded += c;
  }
  if (caption.empty()) return folded;
  return std::string(caption) + ": " + folded;
}

ConsoleHost::ConsoleHost(ConsoleOutput& output, std::string prefix, int task)
    : output_(output), prefix_(std::move(prefix)), task_(task) {}

Answer ConsoleHost::messageBox(std::string_view text, std::string_view caption, Buttons buttons,
                               Owner) {
  const bool confirmation = buttons == Buttons::okCancel;
  const Answer answer = (!confirmation || assumeYes) ? Answer::ok : Answer::cancel;
  std::string line = formatMessage(caption, text);
  if (confirmation) {
    line += answer == Answer::ok ? " [yes: --yes given]" : " [no: give --yes to confirm]";
  }
  note(line);
  return answer;
}

NoticeWords consoleWords(const Notice& notice) { return noticeWords(notice, Language::japanese); }

Answer ConsoleHost::showNotice(const Notice& notice, Buttons buttons) {
  const NoticeWords words = consoleWords(notice);
  return messageBox(words.text, words.caption, buttons, notice.owner);
}

std::optional<std::string> ConsoleHost::openFileDialog(const FileDialogRequest& request) {
  if (!openDialogAnswer) {
    note(formatMessage(request.title, "no file given for this question"));
    return std::nullopt;
  }
  note(formatMessage(request.title, *openDialogAnswer));
  return openDialogAnswer;
}

std::optional<std::string> ConsoleHost::saveFileDialog(const FileDialogRequest&) {
  return std::nullopt;
}

void ConsoleHost::beginProgress() { output_.reportTask(task_, 0.0); }

void ConsoleHost::reportProgress(double fractionDone) { output_.reportTask(task_, fractionDone); }

// This leaves the task at 1.0 but not finished; the bar stays until the batch's owner calls
// endBatch.
void ConsoleHost::endProgress() { output_.reportTask(task_, 1.0); }

void ConsoleHost::invalidate(const Rect&) {}

void ConsoleHost::note(std::string_view text) {
  output_.writeLine(prefix_.empty() ? std::string(text) : prefix_ + std::string(text));
}

}  // namespace talvoro
