#include "ui/window_texts.h"

namespace talvoro::ui {

const char* windowTextUtf8(WindowText text, UiLanguage language) {
  return language == UiLanguage::simplifiedChinese ? chineseWindowText(text)
                                                   : japaneseWindowText(text);
}

QString windowText(WindowText text, UiLanguage language) {
  return QString::fromUtf8(windowTextUtf8(text, language));
}

view::BackdropTexts backdropTexts(UiLanguage language) {
  const auto text = [language](WindowText id) { return windowTextUtf8(id, language); };
  return {text(WindowText::waveViewLabel),         text(WindowText::syllableViewLabel),
          text(WindowText::f0ViewLabel),           text(WindowText::volumeViewLabelFirst),
          text(WindowText::volumeViewLabelSecond), text(WindowText::lyricBoxLabel),
          text(WindowText::f0MinimumLabel),        text(WindowText::f0MaximumLabel)};
}

}  // namespace talvoro::ui
