#pragma once
// Host on Qt Widgets: real message boxes and file dialogs, the analysis
// progress notice and repaint requests for the client area; for the window
// itself also its edit boxes, buttons, menu items and title.
//
// Thread affinity: the user-interface thread only.

#include <QPointer>
#include <map>
#include <memory>
#include <string>

#include "messages/notice_words.h"
#include "platform/host.h"
#include "ui/progress_notice.h"
#include "ui/ui_language.h"

class QAction;
class QWidget;

namespace talvoro::ui {

class QtHost final : public Host {
 public:
  explicit QtHost(UiLanguage language);
  ~QtHost() override;

  // The window that owns message boxes and dialogs, and the widget whose
  // coordinates are the client coordinates.
  void bindWindow(QWidget* mainWindow, QWidget* clientArea);
  void addControl(int controlId, QWidget* control);
  void addMenuItem(int itemId, QAction* action);

  Answer messageBox(std::string_view text, std::string_view caption, Buttons buttons,
                    Owner owner) override;
  // A notice of the core in the words of the menu language.
  Answer showNotice(const Notice& notice, Buttons buttons) override;
  NoticeWords words(const Notice& notice) const { return noticeWords(notice, language_); }
  std::optional<std::string> openFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> saveFileDialog(const FileDialogRequest& request) override;
  void beginProgress() override;
  void reportProgress(double fractionDone) override;
  void endProgress() override;
  void invalidate(const Rect& area) override;

  // The window's own controls: edit-box texts (UTF-8), check states, enabled
  // states and the title.
  std::string editText(int controlId);
  void setEditText(int controlId, std::string_view text);
  bool isChecked(int controlId);
  void enableControl(int controlId, bool enabled);
  void enableMenuItem(int itemId, bool enabled);
  // The title as the document sets it; the window shows it with " *" after it
  // while the document has changes its file does not hold.
  void setTitle(std::string_view title);
  const std::string& title() const { return title_; }
  void setModifiedMark(bool modified);

  // The notice while an analysis runs, else null.
  ProgressNotice* progressNotice() const { return progress_.get(); }

 private:
  std::optional<std::string> runFileDialog(const FileDialogRequest& request, bool save);
  void showTitle();

  UiLanguage language_;
  QPointer<QWidget> mainWindow_;
  QPointer<QWidget> clientArea_;
  std::map<int, QPointer<QWidget>> controls_;
  std::map<int, QPointer<QAction>> menuItems_;
  std::unique_ptr<ProgressNotice> progress_;
  std::string title_ = "Talvoro";
  bool modified_ = false;
};

}  // namespace talvoro::ui
