#pragma once
// Where the window keeps what it remembers between runs (recent files, the
// last folder, the tempo, the note display): QSettings under the organisation
// and application "Talvoro", ~/.config/Talvoro/Talvoro.conf. Earlier versions
// had no organisation and kept the same keys in
// ~/.config/Unknown Organization/Talvoro.conf; that file is read once.
//
// Thread affinity: the user-interface thread.

#include <QSettings>
#include <QString>

namespace talvoro::ui {

// Names the application for QSettings and takes over the old place's keys.
void useProgramSettings();

// Copies the keys of `oldFile` (in the native format) that `settings` lacks,
// the first time only: a key in `settings` marks it done. The old file is
// left as it is. True when keys were copied.
bool adoptOldSettings(QSettings& settings, const QString& oldFile);

// The old place's file for the user.
QString oldSettingsFile();

}  // namespace talvoro::ui
