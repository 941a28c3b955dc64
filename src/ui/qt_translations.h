#pragma once
// Qt's own texts (dialog buttons, file dialog labels) in the menus' language,
// from the translations Debian ships in qt6-translations-l10n.

#include <QCoreApplication>

#include "ui/ui_language.h"

namespace talvoro::ui {

// Installs Qt's translation for `language` into `application`; false when
// the translation files are not there (Qt then speaks English).
bool installQtTranslations(QCoreApplication& application, UiLanguage language);

}  // namespace talvoro::ui
