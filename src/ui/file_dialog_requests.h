#pragma once
// The window's file dialogs: title, filters and extension of each, in the
// menu's language. The filters keep their English names; the recordings'
// filter is named in the menu's language.

#include "platform/host.h"
#include "ui/ui_language.h"

namespace talvoro::ui {

FileDialogRequest openProjectRequest(UiLanguage language);
FileDialogRequest openRecordingRequest(UiLanguage language);
// The open dialog that looks for a loaded project's recording that moved.
FileDialogRequest movedRecordingRequest(UiLanguage language);
FileDialogRequest saveProjectRequest(UiLanguage language);
// The save dialog of the export menu item `menuId` (VSQ, SMF, USTX, MusicXML
// or labels).
FileDialogRequest exportRequest(int menuId, UiLanguage language);

}  // namespace talvoro::ui
