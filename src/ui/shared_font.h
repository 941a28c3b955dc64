#pragma once
// The font shared by every button and edit box of the main window: a 14-pixel
// Japanese Gothic face at normal weight, falling back to the installed Noto
// CJK faces.

#include <QFont>

namespace talvoro::ui {

QFont sharedControlFont();

}  // namespace talvoro::ui
