// The command dispatcher: every menu item and button of the main window.
#include <QApplication>

#include "export/smf_writer.h"
#include "export/vsq_writer.h"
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

[[maybe_unused]] FileDialogRequest openProjectRequest() {
  return dialogRequest("ファイルを開く", "Talvoro files(*.tlo)", "*.tlo", "tlo", false);
}
[[maybe_unused]] FileDialogRequest openWaveRequest() {
  return dialogRequest("WAVE読込", "Wave files(*.wav)", "*.wav", "wav", false);
}
[[maybe_unused]] FileDialogRequest saveProjectRequest() {
  return dialogRequest("ファイルを保存する", "Talvoro files(*.tlo)", "*.tlo", "tlo", true);
}
FileDialogRequest exportVsqRequest() {
  return dialogRequest("VSQファイル出力", "vsq files(*.vsq)", "*.vsq", "vsq", true);
}
FileDialogRequest exportSmfRequest() {
  return dialogRequest("SMFファイル出力", "Standered Midi files(*.mid)", "*.mid", "mid", true);
}

[[maybe_unused]] const char* confirmationText(int id) {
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

bool commandWired(int id) {
  switch (id) {
    case controlId::zoomIn:
    case controlId::zoomOut:
    case controlId::scrollBar:
    case controlId::lyric:
    case controlId::f0Floor:
    case controlId::f0Ceiling:
    case controlId::unused215:
    case menu::exportVsq:
    case menu::exportSmf:
      return true;
    default:
      return false;
  }
}

void EditorWindow::onCommand(int id) {
  switch (id) {
    case menu::exitProgram:
      close();
      break;
    case menu::about:
      showAbout();
      break;
    case menu::exportVsq:
      if (!project) break;
      if (const auto path = host_.saveFileDialog(exportVsqRequest())) exportVsq(*project, *path);
      break;
    case menu::exportSmf:
      if (!project) break;
      if (const auto path = host_.saveFileDialog(exportSmfRequest())) exportSmf(*project, *path);
      break;
    case controlId::zoomIn:
      zoomIn();
      break;
    case controlId::zoomOut:
      zoomOut();
      break;
    default:
      // The scroll bar, the edit boxes, button 215 and the follow button have
      // no command.
      break;
  }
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
