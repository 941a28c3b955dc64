/*
 * Picks a Qt locale from the menu language, loads the matching qtbase translation and hands it to
 * the application, or returns false with nothing installed when loading fails.
 */
#include "ui/qt_translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace talvoro::ui {

bool installQtTranslations(QCoreApplication& application, UiLanguage language) {
  const QLocale locale =
      language == UiLanguage::simplifiedChinese
          ? QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)
          : QLocale(QLocale::Japanese, QLocale::Japan);
  // Held by a unique_ptr so that the early return after a failed load frees it.
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  // The application owns it from here and keeps it installed while it lives.
  translator->setParent(&application);
  return QCoreApplication::installTranslator(translator.release());
}

}  // namespace talvoro::ui
