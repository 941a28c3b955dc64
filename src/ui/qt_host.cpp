#include "ui/qt_host.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

#include "ui/startup_argument.h"
#include "ui/window_texts.h"

namespace talvoro::ui {

namespace {

// The size is passed along because a string_view need not end in a null character.
QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Qt reads the patterns of a name filter from its last parenthesised group.
QString nameFilter(const FileFilter& filter) {
  const QString description = QString::fromStdString(filter.description);
  const QString pattern = QString::fromStdString(filter.pattern);
  // A description "Wave (*.wav)" with pattern "*.wav" is kept as it is, while "Wave" becomes "Wave
  // (*.wav)".
  if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return description;
  return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

}  // namespace

QtHost::QtHost(UiLanguage language) : language_(language) {}

QtHost::~QtHost() = default;

void QtHost::bindWindow(QWidget* mainWindow, QWidget* clientArea) {
  mainWindow_ = mainWindow;
  clientArea_ = clientArea;
}

// Registering an identifier again replaces the earlier control.
void QtHost::addControl(int controlId, QWidget* control) { controls_[controlId] = control; }

void QtHost::addMenuItem(int itemId, QAction* action) { menuItems_[itemId] = action; }

Answer QtHost::messageBox(std::string_view text, std::string_view caption, Buttons buttons,
                          Owner owner) {
  const QMessageBox::StandardButtons choice =
      buttons == Buttons::okCancel ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok;
  QMessageBox box(QMessageBox::NoIcon, fromUtf8(caption), fromUtf8(text), choice,
                  owner == Owner::mainWindow ? mainWindow_.data() : nullptr);
  // Plain text shows characters such as '<' in a message literally instead of reading them as
  // markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  // Anything but Ok, such as closing an Ok/Cancel box with Escape, counts as cancel.
  return box.exec() == QMessageBox::Ok ? Answer::ok : Answer::cancel;
}

Answer QtHost::showNotice(const Notice& notice, Buttons buttons) {
  const NoticeWords shown = words(notice);
  return messageBox(shown.text, shown.caption, buttons, notice.owner);
}

// An unknown identifier, or a control that is not a line edit, yields an empty string. The lookup
// by index also leaves a null entry for an unknown identifier.
std::string QtHost::editText(int controlId) {
  auto* edit = qobject_cast<QLineEdit*>(controls_[controlId].data());
  return edit ? edit->text().toStdString() : std::string();
}

void QtHost::setEditText(int controlId, std::string_view text) {
  if (auto* edit = qobject_cast<QLineEdit*>(controls_[controlId].data())) {
    edit->setText(fromUtf8(text));
  }
}

bool QtHost::isChecked(int controlId) {
  auto* button = qobject_cast<QAbstractButton*>(controls_[controlId].data());
  return button && button->isChecked();
}

void QtHost::enableControl(int controlId, bool enabled) {
  const auto found = controls_.find(controlId);
  // The pointer is tested as well as the entry, since the lookups by index can leave null entries
  // behind.
  if (found != controls_.end() && found->second) found->second->setEnabled(enabled);
}

void QtHost::enableMenuItem(int itemId, bool enabled) {
  const auto found = menuItems_.find(itemId);
  if (found != menuItems_.end() && found->second) found->second->setEnabled(enabled);
}

void QtHost::setTitle(std::string_view title) {
  title_ = std::string(title);
  showTitle();
}

void QtHost::setModifiedMark(bool modified) {
  modified_ = modified;
  showTitle();
}

// Title and mark are stored apart, so changing one keeps the other: "song" becomes "song *" once
// modified.
void QtHost::showTitle() {
  if (mainWindow_) mainWindow_->setWindowTitle(fromUtf8(title_ + (modified_ ? " *" : "")));
}

std::optional<std::string> QtHost::openFileDialog(const FileDialogRequest& request) {
  return runFileDialog(request, false);
}

std::optional<std::string> QtHost::saveFileDialog(const FileDialogRequest& request) {
  return runFileDialog(request, true);
}

std::optional<std::string> QtHost::runFileDialog(const FileDialogRequest& request, bool save) {
  QFileDialog dialog(mainWindow_.data(), QString::fromStdString(request.title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QStringList filters;
  for (const FileFilter& filter : request.filters) filters << nameFilter(filter);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && request.promptOverwrite));
  if (!request.initialFolder.empty())
    dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(request.initialFolder)));
  if (!request.initialName.empty()) dialog.selectFile(QString::fromStdString(request.initialName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  std::string path = QFile::encodeName(chosen.front()).toStdString();
  if (path.size() > maxPathBytes) {
    messageBox(windowTextUtf8(WindowText::pathTooLong, language_), "Talvoro", Buttons::ok,
               Owner::mainWindow);
    return std::nullopt;
  }
  return path;
}

void QtHost::beginProgress() {
  // The unique_ptr owns the notice even though the main window is its parent; deleting a child
  // widget removes it from the parent, so it is not deleted twice.
  progress_ = std::make_unique<ProgressNotice>(mainWindow_.data(), language_);
  progress_->showNow();
}

void QtHost::reportProgress(double fractionDone) {
  // Reports outside beginProgress and endProgress are ignored.
  if (progress_) progress_->setFractionDone(fractionDone);
}

void QtHost::endProgress() { progress_.reset(); }

void QtHost::invalidate(const Rect& area) {
  if (!clientArea_) return;
  // Right and bottom are exclusive, so left 10 and right 11 make a strip one pixel wide. update()
  // only schedules the painting.
  clientArea_->update(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
}

}  // namespace talvoro::ui
