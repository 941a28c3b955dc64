#include "modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace talvoro::testing {

ModalAnswerer::ModalAnswerer() {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
  timer_.start();
}

void ModalAnswerer::poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible() || handling_.contains(modal)) return;
  // Marked before the call is queued, so that the next tick, 5 ms later, does not take the same
  // widget again. A nested modal is a different widget and still gets through.
  handling_.append(modal);
  // The handler runs from a queued call, not from this timer's slot, so that
  // the timer keeps firing inside any modal loop the handler opens (a file
  // dialog's overwrite prompt).
  QMetaObject::invokeMethod(
      this,
      [this, target = QPointer<QWidget>(modal)] {
        // The widget may have been deleted between the queuing and this call; the QPointer is then
        // null and no handler is used up.
        if (target) {
          if (handlers_.empty()) {
            ++unexpected_;
            if (auto* box = qobject_cast<QMessageBox*>(target.data())) {
              qWarning("unexpected message box: %s", qPrintable(box->text()));
            }
            if (auto* dialog = qobject_cast<QDialog*>(target.data())) dialog->reject();
          } else {
            // Taken off the queue before it runs: a handler may open a nested modal, and that one
            // must find the following handler at the front.
            Handler handler = std::move(handlers_.front());
            handlers_.pop_front();
            ++answered_;
            handler(*target);
          }
        }
        handling_.removeAll(target);
        // A widget deleted while its handler ran leaves a null QPointer in the list, which is
        // dropped here.
        handling_.removeAll(nullptr);
      },
      Qt::QueuedConnection);
}

ModalAnswerer::Handler clickMessageButton(int standardButton, QString* text, QString* caption,
                                          QWidget** parent) {
  return [=](QWidget& modal) {
    auto* box = qobject_cast<QMessageBox*>(&modal);
    if (!box) {
      qWarning("expected a message box");
      if (auto* dialog = qobject_cast<QDialog*>(&modal)) dialog->reject();
      return;
    }
    // Everything is read before the click, which closes the box. The output pointers must still be
    // valid when the handler runs.
    if (text) *text = box->text();
    if (caption) *caption = box->windowTitle();
    if (parent) *parent = box->parentWidget();
    QAbstractButton* button = box->button(static_cast<QMessageBox::StandardButton>(standardButton));
    if (button) {
      button->click();
    } else {
      qWarning("message box has no such button");
      box->reject();
    }
  };
}

namespace {

void record(QFileDialog& dialog, FileDialogSeen* seen) {
  if (!seen) return;
  seen->title = dialog.windowTitle();
  seen->nameFilters = dialog.nameFilters();
  seen->defaultSuffix = dialog.defaultSuffix();
  seen->save = dialog.acceptMode() == QFileDialog::AcceptSave;
  seen->confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
  seen->existingFileOnly = dialog.fileMode() == QFileDialog::ExistingFile;
  seen->parent = dialog.parentWidget();
  seen->directory = dialog.directory().absolutePath();
  if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
    seen->fileName = name->text();
}

}  // namespace

ModalAnswerer::Handler chooseFile(const QString& path, FileDialogSeen* seen) {
  return [=](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    if (!dialog) {
      qWarning("expected a file dialog");
      if (auto* other = qobject_cast<QDialog*>(&modal)) other->reject();
      return;
    }
    // Recorded before the path is entered, so `seen` holds the settings the dialog was opened
    // with.
    record(*dialog, seen);
    // The name box of a shown dialog ignores selectFile() while it has the
    // focus, so the path is typed into it as a user would.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      name->setText(path);
    } else {
      dialog->selectFile(path);
    }
    // accept() is protected in QFileDialog, so it is called by name. The direct connection runs it
    // before the handler returns, and an overwrite prompt opens inside this call.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  };
}

ModalAnswerer::Handler cancelDialog(FileDialogSeen* seen) {
  return [=](QWidget& modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(&modal)) record(*dialog, seen);
    if (auto* dialog = qobject_cast<QDialog*>(&modal)) dialog->reject();
  };
}

}  // namespace talvoro::testing
