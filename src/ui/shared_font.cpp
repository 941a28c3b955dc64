/*
 * Builds the control font from a list of families in order of preference, with its size given in
 * pixels rather than points.
 */
#include "ui/shared_font.h"

#include <QStringList>

namespace talvoro::ui {

QFont sharedControlFont() {
  QFont font;
  font.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                    QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Noto Sans")});
  font.setPixelSize(14);
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(QFont::PreferQuality);
  return font;
}

}  // namespace talvoro::ui
