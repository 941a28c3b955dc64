#include "ui/window_texts.h"

namespace talvoro::ui {

const char* windowTextUtf8(WindowText text, UiLanguage language) {
  return language == UiLanguage::simplifiedChinese ? chineseWindowText(text)
                                                   : japaneseWindowText(text);
}

QString windowText(WindowText text, UiLanguage language) {
  return QString::fromUtf8(windowTextUtf8(text, language));
}

}  // namespace talvoro::ui
