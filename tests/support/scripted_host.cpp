#include "support/scripted_host.h"

#include "messages/notice_words.h"

namespace talvoro::testing {

Answer ScriptedHost::messageBox(std::string_view text, std::string_view caption, Buttons buttons,
                                Owner owner) {
  messages.push_back({std::string(text), std::string(caption), buttons, owner, std::nullopt});
  if (answers.empty()) return Answer::ok;
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

Answer ScriptedHost::showNotice(const Notice& notice, Buttons buttons) {
  const NoticeWords words = noticeWords(notice, Language::japanese);
  const Answer answer = messageBox(words.text, words.caption, buttons, notice.owner);
  messages.back().notice = notice;
  return answer;
}

std::optional<std::string> ScriptedHost::openFileDialog(const FileDialogRequest& request) {
  dialogs.push_back({false, request});
  if (dialogAnswers.empty()) return std::nullopt;
  // Copied before the pop, which destroys the element front() refers to. A queued nullopt plays a
  // dialog closed without a choice.
  auto answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedHost::saveFileDialog(const FileDialogRequest& request) {
  dialogs.push_back({true, request});
  if (dialogAnswers.empty()) return std::nullopt;
  auto answer = dialogAnswers.front();
  dialogAnswers.pop_front();
  return answer;
}

void ScriptedHost::beginProgress() { ++progressBegun; }
void ScriptedHost::reportProgress(double fractionDone) {
  progressFractions.push_back(fractionDone);
}
void ScriptedHost::endProgress() { ++progressEnded; }
void ScriptedHost::invalidate(const Rect& area) { invalidated.push_back(area); }

}  // namespace talvoro::testing
