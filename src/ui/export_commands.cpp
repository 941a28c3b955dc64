// The window's exports, what the status bar says of each, the tempo they are
// written at and whether the SMF carries lyrics.
#include <QAction>
#include <QSettings>

#include "export/label_export.h"
#include "export/musicxml_writer.h"
#include "export/smf_writer.h"
#include "export/ustx_writer.h"
#include "export/vsq_writer.h"
#include "ui/editor_window.h"
#include "ui/file_dialog_requests.h"
#include "ui/tempo_dialog.h"
#include "ui/window_texts.h"

namespace talvoro::ui {
namespace {

constexpr const char* smfLyricsKey = "export/smfLyrics";

// What the status bar says after an export: the file written, or the file
// that could not be and why. A refusal that names the file already is said
// as it is, so that its reason is not pushed off the end of the bar.
std::string exportReport(const QtHost& host, UiLanguage language, const std::string& path,
                         const Outcome& exported) {
  if (exported) return windowTextWith(WindowText::exportWritten, language, path);
  const std::string refusal = exported.notice ? host.words(*exported.notice).text : "";
  if (exported.notice && refusal.find(path) != std::string::npos) return refusal;
  std::string text = windowTextWith(WindowText::exportNotWritten, language, path);
  if (exported.notice) text += " (" + refusal + ")";
  return text;
}

}  // namespace

void EditorWindow::exportThroughDialog(int id) {
  const VoiceProject& open = *document();
  const std::optional<std::string> path = fileDialog(exportRequest(id, language_), true);
  if (!path) return;
  Outcome exported;
  if (id == menu::exportLabels) {
    exported = exportLabels(open, *path);
  } else if (id == menu::exportVsq) {
    exported = exportVsq(open, *path, exportTempo());
  } else if (id == menu::exportSmf) {
    exported = exportSmf(open, *path, exportTempo(), smfLyrics_);
  } else if (id == menu::exportUstx) {
    exported = exportUstx(open, *path, exportTempo());
  } else {
    exported = exportMusicXml(open, *path, exportTempo());
  }
  host_.report(exported);
  showStatus(exportReport(host_, language_, *path, exported));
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
  const ResolvedTempo tempo = resolveTempo(*document(), scoreTempo_);
  if (tempo.fellBack()) {
    host_.messageBox(tempoSearchText(tempo, language_).toStdString(), "Talvoro", Buttons::ok,
                     Owner::mainWindow);
  }
  return tempo.bpm;
}

void EditorWindow::chooseTempo() {
  TempoDialog dialog(this, language_, scoreTempo_, document());
  if (dialog.exec() != QDialog::Accepted) return;
  scoreTempo_ = dialog.choice();
  saveTempoSetting(scoreTempo_);
}

}  // namespace talvoro::ui
