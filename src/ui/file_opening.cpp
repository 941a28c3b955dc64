// Opening files other than through the open dialogs: the recent-files list
// of the File menu and files dropped onto the window; and where the file
// dialogs start and the name a save proposes. The last folder and the recent
// list are kept between runs (QSettings).
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "ui/editor_window.h"
#include "ui/file_dialog_requests.h"
#include "ui/window_texts.h"

namespace talvoro::ui {

namespace {

// These names are the keys in the stored settings; renaming one loses what earlier runs saved
// under it.
const QString lastFolderKey = QStringLiteral("dialogs/lastFolder");
const QString recentFilesKey = QStringLiteral("recentFiles");

// Paths are kept as file-system bytes in std::string and as QString for Qt. This and toPath are
// the two directions, and mixing in another conversion could break names that are not plain ASCII.
QString fromPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
std::string toPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Only the last extension counts, in either case: "SONG.TLO" is a project, "song.tlo.wav" a
// recording. tolower needs the unsigned char, as a negative value is undefined for it.
bool isProjectFile(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".tlo";
}

// Empty for a bare file name such as "take.wav".
std::string folderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

// The one local file of a drop, else nothing.
std::optional<std::string> droppedFile(const QMimeData* data) {
  // A drop of several files is refused as a whole, since the window holds one document.
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return std::nullopt;
  return toPath(url.toLocalFile());
}

}  // namespace

OpenOutcome EditorWindow::loadProjectFindingRecording(VoiceProject& fresh,
                                                      const std::string& path) {
  OpenOutcome loaded = fresh.loadProject(path);
  if (!loaded.missingRecording) return loaded;
  const Notice& question = loaded.missingRecording->question;
  if (host_.showNotice(question, Buttons::okCancel) != Answer::ok) {
    return loaded;
  }
  const std::optional<std::string> chosen = host_.openFileDialog(movedRecordingRequest(language_));
  if (!chosen) return loaded;
  return {fresh.reopenWave(*chosen), loaded.limits};
}

std::optional<std::string> EditorWindow::fileDialog(FileDialogRequest request, bool save) {
  const std::string& path = session_.path();
  const std::string documentFile =
      path.empty() && session_.isOpen() ? document()->recording().path() : path;
  request.initialFolder = documentFile.empty() ? toPath(QSettings().value(lastFolderKey).toString())
                                               : folderOf(documentFile);
  // A save proposes the document's name (the recording's for a document
  // never saved) with the dialog's extension: take.wav gives take.tlo.
  if (save && request.initialName.empty() && !documentFile.empty() &&
      !request.defaultExtension.empty()) {
    request.initialName =
        std::filesystem::path(documentFile).stem().string() + "." + request.defaultExtension;
  }
  std::optional<std::string> chosen =
      save ? host_.saveFileDialog(request) : host_.openFileDialog(request);
  if (chosen) QSettings().setValue(lastFolderKey, fromPath(folderOf(*chosen)));
  return chosen;
}

void EditorWindow::openPath(const std::string& path) {
  // Asked here because openWaveFile does not ask about unsaved changes itself.
  if (!mayReplaceDocument()) return;
  if (isProjectFile(path)) {
    openProjectFile(path);
  } else {
    openWaveFile(path);
  }
}

// ---- recent files ----------------------------------------------------------------

std::vector<std::string> EditorWindow::recentFiles() const {
  std::vector<std::string> files;
  for (const QString& file : QSettings().value(recentFilesKey).toStringList())
    files.push_back(toPath(file));
  return files;
}

void EditorWindow::rememberRecent(const std::string& path) {
  QStringList files = QSettings().value(recentFilesKey).toStringList();
  // Made absolute and normalized so that "./a.tlo" and its full path count as one entry in the
  // removal below.
  const QString file = fromPath(std::filesystem::absolute(path).lexically_normal().string());
  // Removing before prepending moves a reopened file to the front: with a, b, c stored, opening c
  // gives c, a, b.
  files.removeAll(file);
  files.prepend(file);
  while (files.size() > menu::recentFileCount) files.removeLast();
  QSettings().setValue(recentFilesKey, files);
  updateRecentMenu();
}

void EditorWindow::updateRecentMenu() {
  if (recentMenu_ == nullptr) {
    recentMenu_ = new QMenu(this);
    menuItem(menu::recentFiles)->setMenu(recentMenu_);
  }
  recentMenu_->clear();
  const std::vector<std::string> files = recentFiles();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const QString name = fromPath(files[i]);
    QAction* entry = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
    entry->setData(menu::firstRecentFile + static_cast<int>(i));
    connect(entry, &QAction::triggered, this, [this, file = files[i]] {
      if (std::filesystem::exists(file)) {
        openPath(file);
        return;
      }
      QStringList kept = QSettings().value(recentFilesKey).toStringList();
      kept.removeAll(fromPath(file));
      QSettings().setValue(recentFilesKey, kept);
      updateRecentMenu();
      host_.messageBox(windowTextUtf8(WindowText::missingRecentFile, language_) + file, "Talvoro",
                       Buttons::ok, Owner::mainWindow);
    });
  }
  menuItem(menu::recentFiles)->setEnabled(!files.empty());
}

// ---- dropped files -----------------------------------------------------------------

void EditorWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance here Qt delivers no drop, so the pointer already shows that the data is
  // refused.
  if (droppedFile(event->mimeData())) event->acceptProposedAction();
}

void EditorWindow::dropEvent(QDropEvent* event) {
  const std::optional<std::string> file = droppedFile(event->mimeData());
  if (!file) return;
  event->acceptProposedAction();
  // Opened once the drop is over, so that the questions do not hold up the
  // program the file came from.
  QTimer::singleShot(0, this, [this, path = *file] { openPath(path); });
}

}  // namespace talvoro::ui
