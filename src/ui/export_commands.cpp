// The window's exports beyond VSQ and SMF, the tempo they are written at and
// whether the SMF carries lyrics.
#include <QAction>
#include <QSettings>

#include "export/label_export.h"
#include "export/musicxml_writer.h"
#include "export/ustx_writer.h"
#include "ui/editor_window.h"
#include "ui/tempo_dialog.h"

namespace talvoro::ui {
namespace {

constexpr const char* smfLyricsKey = "export/smfLyrics";

FileDialogRequest exportRequest(int id) {
  FileDialogRequest request;
  if (id == menu::exportUstx) {
    request.title = "USTXファイル出力";
    request.filters = {{"USTX files(*.ustx)", "*.ustx"}};
    request.defaultExtension = "ustx";
  } else if (id == menu::exportMusicXml) {
    request.title = "MusicXMLファイル出力";
    request.filters = {{"MusicXML files(*.musicxml)", "*.musicxml"}};
    request.defaultExtension = "musicxml";
  } else {
    request.title = "ラベルファイル出力";
    request.filters = {{"Label files(*.txt)", "*.txt"}};
    request.defaultExtension = "txt";
  }
  request.filters.push_back({"All Files(*.*)", "*.*"});
  request.promptOverwrite = true;
  return request;
}

}  // namespace

void EditorWindow::exportThroughDialog(int id) {
  if (!project) return;
  const std::optional<std::string> path = fileDialog(exportRequest(id), true);
  if (!path) return;
  Outcome exported;
  if (id == menu::exportLabels) {
    exported = exportLabels(*project, *path);
  } else if (id == menu::exportUstx) {
    exported = exportUstx(*project, *path, exportTempo());
  } else {
    exported = exportMusicXml(*project, *path, exportTempo());
  }
  host_.report(exported);
}

void EditorWindow::prepareSmfLyrics() {
  smfLyrics_ = QSettings().value(smfLyricsKey, false).toBool();
  if (QAction* item = menuItem(menu::smfLyrics)) {
    item->setCheckable(true);
    item->setChecked(smfLyrics_);
  }
}

void EditorWindow::setSmfLyrics(bool included) {
  smfLyrics_ = included;
  if (QAction* item = menuItem(menu::smfLyrics)) item->setChecked(included);
  QSettings().setValue(smfLyricsKey, included);
}

double EditorWindow::exportTempo() {
  const ResolvedTempo tempo = resolveTempo(*project, scoreTempo_);
  if (tempo.fellBack()) {
    host_.messageBox(tempoSearchText(tempo, language_).toStdString(), "Talvoro", Buttons::ok,
                     Owner::mainWindow);
  }
  return tempo.bpm;
}

void EditorWindow::chooseTempo() {
  TempoDialog dialog(this, language_, scoreTempo_, project.get());
  if (dialog.exec() != QDialog::Accepted) return;
  scoreTempo_ = dialog.choice();
  saveTempoSetting(scoreTempo_);
}

}  // namespace talvoro::ui
