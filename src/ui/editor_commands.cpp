// The command dispatcher: every menu item and button of the main window.
#include <algorithm>

#include "export/smf_writer.h"
#include "export/vsq_writer.h"
#include "playback/playback.h"
#include "ui/editor_window.h"
#include "ui/main_menu.h"

#ifndef TALVORO_VERSION
#define TALVORO_VERSION "0.0.0"
#endif

namespace talvoro::ui {

namespace {

FileDialogRequest dialogRequest(const char* title, const char* description, const char* pattern,
                                const char* extension, bool save) {
  FileDialogRequest request;
  request.title = title;
  request.filters = {{description, pattern}, {"All Files(*.*)", "*.*"}};
  request.defaultExtension = extension;
  request.mustExist = !save;
  request.promptOverwrite = save;
  return request;
}

FileDialogRequest openProjectRequest() {
  return dialogRequest("ファイルを開く", "Talvoro files(*.tlo)", "*.tlo", "tlo", false);
}
FileDialogRequest openWaveRequest() {
  return dialogRequest("WAVE読込", "Wave files(*.wav)", "*.wav", "wav", false);
}
FileDialogRequest saveProjectRequest() {
  return dialogRequest("ファイルを保存する", "Talvoro files(*.tlo)", "*.tlo", "tlo", true);
}
FileDialogRequest exportVsqRequest() {
  return dialogRequest("VSQファイル出力", "vsq files(*.vsq)", "*.vsq", "vsq", true);
}
FileDialogRequest exportSmfRequest() {
  return dialogRequest("SMFファイル出力", "Standered Midi files(*.mid)", "*.mid", "mid", true);
}

const char* confirmationText(int id) {
  switch (id) {
    case menu::clearF0:
      return "選択範囲のＦ０の値を0にします\n\nよろしいですか？";
    case menu::clearVolume:
      return "選択範囲の音量の値を0にします\n\nよろしいですか？";
    case menu::doubleF0:
      return "選択範囲のＦ０の値を倍にします\n(オクターブを上げる)\n\nよろしいですか？";
    case menu::halveF0:
      return "選択範囲のＦ０の値を半分にします\n(オクターブを下げる)\n\nよろしいですか？";
    default:
      return "音量を再計算しなおします\n\nよろしいですか？";
  }
}

}  // namespace

void EditorWindow::onCommand(int id) {
  switch (id) {
    case menu::exitProgram:
      close();
      break;
    case menu::about:
      showAbout();
      break;
    case menu::openProject:
      openProject();
      break;
    case menu::openWave:
      openWave();
      break;
    case menu::saveProject:
      if (!project) break;
      if (projectPath.empty()) {
        saveProjectAs();
      } else {
        project->saveProject(projectPath);
      }
      break;
    case menu::saveProjectAs:
      saveProjectAs();
      break;
    case menu::exportVsq:
      if (!project) break;
      if (const auto path = host_.saveFileDialog(exportVsqRequest())) exportVsq(*project, *path);
      break;
    case menu::exportSmf:
      if (!project) break;
      if (const auto path = host_.saveFileDialog(exportSmfRequest())) exportSmf(*project, *path);
      break;
    case menu::exportUstx:
    case menu::exportMusicXml:
    case menu::exportLabels:
      exportThroughDialog(id);
      break;
    case menu::chooseTempo:
      chooseTempo();
      break;
    case menu::clearF0:
      confirmThen(id, [this](VoiceProject& p) { p.clearF0(selStart, selEnd); });
      break;
    case menu::clearVolume:
      confirmThen(id, [this](VoiceProject& p) { p.clearVolume(selStart, selEnd); });
      break;
    case menu::doubleF0:
      confirmThen(id, [this](VoiceProject& p) { p.doubleF0(selStart, selEnd); });
      break;
    case menu::halveF0:
      confirmThen(id, [this](VoiceProject& p) { p.halveF0(selStart, selEnd); });
      break;
    case menu::recalcVolume:
      confirmThen(id, [](VoiceProject& p) { p.recalcVolume(); });
      break;
    case controlId::zoomIn:
      zoomIn();
      break;
    case controlId::zoomOut:
      zoomOut();
      break;
    case controlId::playBefore:
      if (project) play(std::max(selStart - 1.0f, 0.0f), selStart);
      break;
    case controlId::playSelection:
      if (project) play(std::max(selStart, 0.0f), selStart == selEnd ? project->duration : selEnd);
      break;
    case controlId::playAfter:
      if (project) play(selEnd, selEnd + 1.0f);
      break;
    case controlId::stop:
      if (!project) break;
      project->stopPlayback();
      endPlaying();
      break;
    case controlId::registerSyllable:
      if (!project) break;
      project->registerSyllable(selStart, selEnd);
      redraw();
      break;
    case controlId::deleteSyllable:
      if (!project) break;
      project->deleteSyllable();
      redraw();
      break;
    case controlId::retrack:
      if (!project) break;
      project->retrack();
      redraw();
      break;
    default:
      // The scroll bar, the edit boxes, button 215 and the follow button have
      // no command.
      break;
  }
}

void EditorWindow::play(float from, float to) {
  if (playRange(*project, from, to)) playing = true;
}

void EditorWindow::openProject() {
  const auto chosen = host_.openFileDialog(openProjectRequest());
  if (!chosen) return;
  projectPath = *chosen;
  std::unique_ptr<VoiceProject> fresh = replaceProject();
  if (fresh->loadProject(projectPath)) {
    project = std::move(fresh);
    documentOpened();
  } else {
    fresh->destroy();
    loadFailed();
  }
}

void EditorWindow::openWave() {
  const auto chosen = host_.openFileDialog(openWaveRequest());
  if (!chosen) return;
  std::unique_ptr<VoiceProject> fresh = replaceProject();
  if (fresh->importWave(*chosen)) {
    project = std::move(fresh);
    documentOpened();
    host_.setTitle("Talvoro [" + *chosen + "]");
  } else {
    fresh->destroy();
    loadFailed();
  }
  projectPath.clear();
}

void EditorWindow::saveProjectAs() {
  if (!project) return;
  const auto chosen = host_.saveFileDialog(saveProjectRequest());
  if (!chosen) return;
  projectPath = *chosen;
  project->saveProject(projectPath);
}

std::unique_ptr<VoiceProject> EditorWindow::replaceProject() {
  endPlaying();
  destroyProject();
  return createProject();
}

void EditorWindow::documentOpened() {
  enableDocumentUi();
  host_.enableControl(controlId::zoomOut, false);
  shownScrollPos = 10;
  selStart = selEnd = 0;
}

void EditorWindow::loadFailed() {
  destroyProject();
  clientArea_.update();
  disableDocumentUi();
  projectPath.clear();
  host_.setTitle("Talvoro");
}

void EditorWindow::confirmThen(int id, const std::function<void(VoiceProject&)>& edit) {
  if (!project) return;
  if (host_.messageBox(confirmationText(id), "Talvoro", Buttons::okCancel, Owner::mainWindow) !=
      Answer::ok) {
    return;
  }
  edit(*project);
  redraw();
}

void EditorWindow::redraw() {
  if (project) project->redrawViews(selStart, selEnd);
}

void EditorWindow::showAbout() {
  host_.messageBox("Talvoro " TALVORO_VERSION
                   "\n\n歌声の録音から歌声合成用の楽譜を作ります。\n\n"
                   "Written by the Talvoro developers.",
                   "About Talvoro", Buttons::ok, Owner::mainWindow);
}

}  // namespace talvoro::ui
