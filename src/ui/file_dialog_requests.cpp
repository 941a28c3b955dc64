#include "ui/file_dialog_requests.h"

#include "project/moved_recording.h"
#include "project/wave_layout.h"
#include "ui/command_ids.h"

namespace talvoro::ui {
namespace {

bool chinese(UiLanguage language) { return language == UiLanguage::simplifiedChinese; }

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

struct ExportDialog {
  int menuId;
  const char* japaneseTitle;
  const char* chineseTitle;
  const char* description;
  const char* pattern;
  const char* extension;
};

constexpr ExportDialog exportDialogs[] = {
    {menu::exportVsq, "VSQファイル出力", "输出VSQ文件", "vsq files(*.vsq)", "*.vsq", "vsq"},
    {menu::exportSmf, "SMFファイル出力", "输出SMF文件", "Standered Midi files(*.mid)", "*.mid",
     "mid"},
    {menu::exportUstx, "USTXファイル出力", "输出USTX文件", "USTX files(*.ustx)", "*.ustx", "ustx"},
    {menu::exportMusicXml, "MusicXMLファイル出力", "输出MusicXML文件", "MusicXML files(*.musicxml)",
     "*.musicxml", "musicxml"},
    {menu::exportLabels, "ラベルファイル出力", "输出标签文件", "Label files(*.txt)", "*.txt",
     "txt"},
};

}  // namespace

FileDialogRequest openProjectRequest(UiLanguage language) {
  return dialogRequest(chinese(language) ? "打开文件" : "ファイルを開く", "Talvoro files(*.tlo)",
                       "*.tlo", "tlo", false);
}

FileDialogRequest openRecordingRequest(UiLanguage language) {
  FileDialogRequest request =
      dialogRequest(chinese(language) ? "读入WAVE" : "WAVE読込", "", "", "wav", false);
  request.filters = recordingFileFilters();
  // The first filter is every recording the reader takes; its name follows the menu.
  request.filters.front().description = chinese(language) ? "音频文件" : "音声ファイル";
  return request;
}

FileDialogRequest movedRecordingRequest(UiLanguage language) {
  FileDialogRequest request = movedRecordingDialog();
  request.title = chinese(language) ? "打开WAVE文件" : "WAVEファイルを開く";
  request.filters.front().description = chinese(language) ? "音频文件" : "音声ファイル";
  return request;
}

FileDialogRequest saveProjectRequest(UiLanguage language) {
  return dialogRequest(chinese(language) ? "保存文件" : "ファイルを保存する",
                       "Talvoro files(*.tlo)", "*.tlo", "tlo", true);
}

FileDialogRequest exportRequest(int menuId, UiLanguage language) {
  for (const ExportDialog& dialog : exportDialogs) {
    if (dialog.menuId != menuId) continue;
    return dialogRequest(chinese(language) ? dialog.chineseTitle : dialog.japaneseTitle,
                         dialog.description, dialog.pattern, dialog.extension, true);
  }
  return {};
}

}  // namespace talvoro::ui
