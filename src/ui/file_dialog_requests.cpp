#include "ui/file_dialog_requests.h"

#include "project/moved_recording.h"
#include "project/wave_layout.h"
#include "ui/command_ids.h"
#include "ui/window_texts.h"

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

struct ExportDialog {
  int menuId;
  WindowText title;
  const char* description;
  const char* pattern;
  const char* extension;
};

constexpr ExportDialog exportDialogs[] = {
    {menu::exportVsq, WindowText::exportVsqTitle, "vsq files(*.vsq)", "*.vsq", "vsq"},
    {menu::exportSmf, WindowText::exportSmfTitle, "Standered Midi files(*.mid)", "*.mid", "mid"},
    {menu::exportUstx, WindowText::exportUstxTitle, "USTX files(*.ustx)", "*.ustx", "ustx"},
    {menu::exportMusicXml, WindowText::exportMusicXmlTitle, "MusicXML files(*.musicxml)",
     "*.musicxml", "musicxml"},
    {menu::exportLabels, WindowText::exportLabelsTitle, "Label files(*.txt)", "*.txt", "txt"},
};

}  // namespace

FileDialogRequest openProjectRequest(UiLanguage language) {
  return dialogRequest(windowTextUtf8(WindowText::openProjectTitle, language),
                       "Talvoro files(*.tlo)", "*.tlo", "tlo", false);
}

FileDialogRequest openRecordingRequest(UiLanguage language) {
  FileDialogRequest request =
      dialogRequest(windowTextUtf8(WindowText::openRecordingTitle, language), "", "", "wav", false);
  request.filters = recordingFileFilters();
  // The first filter is every recording the reader takes; its name follows the menu.
  request.filters.front().description = windowTextUtf8(WindowText::recordingFilesFilter, language);
  return request;
}

FileDialogRequest movedRecordingRequest(UiLanguage language) {
  FileDialogRequest request = movedRecordingDialog();
  request.title = windowTextUtf8(WindowText::movedRecordingTitle, language);
  request.filters.front().description = windowTextUtf8(WindowText::recordingFilesFilter, language);
  return request;
}

FileDialogRequest saveProjectRequest(UiLanguage language) {
  return dialogRequest(windowTextUtf8(WindowText::saveProjectTitle, language),
                       "Talvoro files(*.tlo)", "*.tlo", "tlo", true);
}

FileDialogRequest exportRequest(int menuId, UiLanguage language) {
  for (const ExportDialog& dialog : exportDialogs) {
    if (dialog.menuId != menuId) continue;
    return dialogRequest(windowTextUtf8(dialog.title, language), dialog.description, dialog.pattern,
                         dialog.extension, true);
  }
  return {};
}

}  // namespace talvoro::ui
