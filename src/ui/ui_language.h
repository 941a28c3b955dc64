#pragma once
// The language of the menu and the progress notice: Simplified Chinese when
// the system language is Chinese, Japanese otherwise.

#include "messages/language.h"

namespace talvoro::ui {

using UiLanguage = Language;

// Decided from the default QLocale (the system locale unless a program or a
// test has set another default).
UiLanguage systemUiLanguage();

}  // namespace talvoro::ui
