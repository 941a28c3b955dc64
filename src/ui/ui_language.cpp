/*
 * Maps the default locale to a menu language by its language alone, ignoring script and region.
 */
#include "ui/ui_language.h"

#include <QLocale>

namespace talvoro::ui {

UiLanguage systemUiLanguage() {
  return QLocale().language() == QLocale::Chinese ? UiLanguage::simplifiedChinese
                                                  : UiLanguage::japanese;
}

}  // namespace talvoro::ui
