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
#include "ui/window_texts.h"

namespace talvoro::ui {

namespace {

constexpr int recoveryIntervalMs = 60 * 1000;

}  // namespace

bool EditorWindow::mayReplaceDocument() {
  if (!documentModified()) return true;
  QMessageBox box(QMessageBox::Question, QStringLiteral("Talvoro"),
                  windowText(WindowText::saveChangesQuestion, language_),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.button(QMessageBox::Save)->setText(windowText(WindowText::saveButton, language_));
  box.button(QMessageBox::Discard)->setText(windowText(WindowText::discardButton, language_));
  box.button(QMessageBox::Cancel)->setText(windowText(WindowText::cancelButton, language_));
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
  showStatus(windowTextUtf8(WindowText::recoveryNotWritten, language_) + recovery_.projectFile() +
             " (" + std::strerror(error) + ")");
}

void EditorWindow::offerRecovery() {
  const std::optional<RecoveryFile::LeftOver> leftOver = recovery_.findLeftOver();
  if (!leftOver) return;
  if (QMessageBox::question(this, QStringLiteral("Talvoro"),
                            windowText(WindowText::recoverQuestion, language_)) !=
      QMessageBox::Yes) {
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
