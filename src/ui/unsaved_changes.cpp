// Unsaved changes are never lost without a question: the save question before
// the document is closed or replaced, the session's logout, and the recovery
// file written every minute and offered on the next start.
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>
#include <cstring>

#include "ui/editor_window.h"

namespace talvoro::ui {

namespace {

constexpr int recoveryIntervalMs = 60 * 1000;

struct UnsavedTexts {
  const char* question;
  const char* save;
  const char* discard;
  const char* cancel;
  const char* recoveryQuestion;
};

const UnsavedTexts& unsavedTexts(UiLanguage language) {
  static const UnsavedTexts japanese{"変更を保存しますか？", "保存", "保存しない", "キャンセル",
                                     "前回保存されなかった変更があります。復元しますか？"};
  static const UnsavedTexts chinese{"是否保存更改？", "保存", "不保存", "取消",
                                    "上次有未保存的更改。要恢复吗？"};
  return language == UiLanguage::simplifiedChinese ? chinese : japanese;
}

}  // namespace

bool EditorWindow::mayReplaceDocument() {
  if (!documentModified()) return true;
  const UnsavedTexts& texts = unsavedTexts(language_);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Talvoro"),
                  QString::fromUtf8(texts.question),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.button(QMessageBox::Save)->setText(QString::fromUtf8(texts.save));
  box.button(QMessageBox::Discard)->setText(QString::fromUtf8(texts.discard));
  box.button(QMessageBox::Cancel)->setText(QString::fromUtf8(texts.cancel));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      // The normal save; a failed or cancelled one keeps the document.
      onCommand(menu::saveProject);
      return !documentModified();
    case QMessageBox::Discard:
      // The recovery goes once the replacement has happened (it may still fail).
      return true;
    default:
      return false;
  }
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (closingAtOnce_) {
    // Unsaved changes stay in the recovery file for the next start.
    if (!documentModified()) recovery_.remove();
    event->accept();
    return;
  }
  if (!changesDismissed_ && !mayReplaceDocument()) {
    event->ignore();
    return;
  }
  recovery_.remove();
  event->accept();
}

void EditorWindow::closeAtOnce() {
  closingAtOnce_ = true;
  player_.stop();
  if (documentModified()) {
    recoveryStale_ = true;
    writeRecovery();
  }
  close();
  // Ends the program's loop and the loop of a dialog or question that is open
  // (nothing while no loop of the program runs, as under a test).
  QCoreApplication::quit();
}

void EditorWindow::startSession(const std::string& recoveryFolder) {
  keepRecoveryIn(recoveryFolder);
  show();
  // Also over a document named on the command line: the question comes first,
  // and the save question guards that document's own unsaved state.
  offerRecovery();
}

void EditorWindow::connectSession() {
  // Logging out asks like a quit; a cancel cancels the logout.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    if (!documentModified()) return;
    if (!manager.allowsInteraction()) {
      writeRecovery();
      return;
    }
    const bool mayQuit = mayReplaceDocument();
    manager.release();
    if (mayQuit) {
      changesDismissed_ = true;
    } else {
      manager.cancel();
    }
  });
  recoveryTimer_.setInterval(recoveryIntervalMs);
  connect(&recoveryTimer_, &QTimer::timeout, this, &EditorWindow::writeRecovery);
}

void EditorWindow::keepRecoveryIn(const std::string& folder) {
  recovery_.remove();
  recovery_ = RecoveryFile(folder);
  recoveryStale_ = true;
  if (recovery_.enabled()) {
    recoveryTimer_.start();
  } else {
    recoveryTimer_.stop();
  }
}

void EditorWindow::writeRecovery() {
  if (!documentModified()) {
    recovery_.remove();
    recoveryStale_ = false;
    return;
  }
  if (!recoveryStale_) return;
  // A failed write is tried again at the next minute; the status bar says why.
  const int error = recovery_.write(document()->projectFileBytes(), documentPath());
  if (error == 0) {
    recoveryStale_ = false;
    return;
  }
  const char* failed = language_ == UiLanguage::simplifiedChinese ? "无法写入恢复文件: "
                                                                  : "復元用ファイルを書けません: ";
  showStatus(failed + recovery_.projectFile() + " (" + std::strerror(error) + ")");
}

void EditorWindow::offerRecovery() {
  const std::optional<RecoveryFile::LeftOver> leftOver = recovery_.findLeftOver();
  if (!leftOver) return;
  const UnsavedTexts& texts = unsavedTexts(language_);
  if (QMessageBox::question(this, QStringLiteral("Talvoro"),
                            QString::fromUtf8(texts.recoveryQuestion)) != QMessageBox::Yes) {
    RecoveryFile::discard(*leftOver);
    return;
  }
  if (!mayReplaceDocument()) return;
  // A recovery that does not load (its recording has gone) is kept for later.
  if (!openDocument(
          {DocumentSource::Kind::recovery, leftOver->projectFile, leftOver->documentPath})) {
    return;
  }
  RecoveryFile::discard(*leftOver);
  recoveryStale_ = true;
}

}  // namespace talvoro::ui
