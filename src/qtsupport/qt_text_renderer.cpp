/*
 * Draws UTF-8 text directly into the 32-bit pixels of a Surface. The font family is picked once,
 * at construction. Each draw then takes a font and baseline from a cache keyed by cell height,
 * paints through a QImage that shares the surface's memory, and clears the top byte of the pixels
 * in the text's area.
 */
#include "qtsupport/qt_text_renderer.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace talvoro {

namespace {

const char* const preferredFamilies[] = {"標準ゴシック", "Noto Sans CJK JP", "Noto Sans CJK SC"};

}  // namespace

QString chooseViewFontFamily() {
  const QStringList installed = QFontDatabase::families();
  for (const char* name : preferredFamilies) {
    const QString family = QString::fromUtf8(name);
    if (installed.contains(family)) return family;
  }
  for (QFontDatabase::WritingSystem system :
       {QFontDatabase::Japanese, QFontDatabase::SimplifiedChinese}) {
    const QStringList covering = QFontDatabase::families(system);
    if (!covering.isEmpty()) return covering.front();
  }
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QtTextRenderer::QtTextRenderer() : family_(chooseViewFontFamily()) {}

// Measures a font on the first request for a cell height and answers later requests from the map.
// The returned reference stays valid when other heights are added, because std::map does not move
// its elements.
const QtTextRenderer::CellFont& QtTextRenderer::fontFor(int cellHeight) {
  auto found = fonts_.find(cellHeight);
  if (found != fonts_.end()) return found->second;
  CellFont cell;
  cell.font = QFont(family_);
  cell.font.setPixelSize(std::max(cellHeight, 1));
  cell.font.setWeight(QFont::Normal);
  cell.font.setItalic(false);
  cell.font.setUnderline(false);
  cell.font.setStyleStrategy(QFont::PreferAntialias);
  // Baseline: centre the ink of an ideograph in the cell, so that kana and
  // kanji fill it as in a Japanese system face; a font without ideographs
  // gets the share of the cell that its ascent takes of ascent + descent.
  const QFontMetricsF metrics(cell.font);
  const QChar ideograph(0x97F3);  // 音
  const QRectF ink = metrics.tightBoundingRect(QString(ideograph));
  if (metrics.inFont(ideograph) && ink.height() > 0) {
    // ink.top() is negative for ink above the baseline. With a cell of 24 and ink 20 high whose
    // top is -18, the baseline is (24 - 20) / 2 + 18 = 20, so the ink runs from 2 to 22 with equal
    // margins.
    cell.baseline = static_cast<int>(std::lround((cellHeight - ink.height()) / 2 - ink.top()));
  } else {
    const qreal line = metrics.ascent() + metrics.descent();
    // For example, a cell of 22 with ascent 16 and descent 4 gives 22 * 16 / 20 = 17.6, rounded to
    // 18.
    cell.baseline =
        line > 0 ? static_cast<int>(std::lround(cellHeight * metrics.ascent() / line)) : cellHeight;
  }
  return fonts_.emplace(cellHeight, cell).first->second;
}

void QtTextRenderer::drawText(Surface& target, std::string_view utf8Text, int cellHeight, int x,
                              int y, std::uint32_t colour) {
  if (utf8Text.empty() || target.width <= 0 || target.height <= 0 || cellHeight <= 0) return;
  const CellFont& cell = fontFor(cellHeight);
  const QString text = QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size()));
  {
    // QImage does not copy a buffer passed this way, so painting changes the surface itself. The
    // inner block ends the painter and the image before the loop below touches the same pixels.
    QImage image(reinterpret_cast<uchar*>(target.pixels.data()), target.width, target.height,
                 static_cast<qsizetype>(target.width) * 4, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(cell.font);
    // fromRgb ignores the alpha byte, so a colour whose top byte is 0 still paints opaque.
    painter.setPen(QColor::fromRgb(static_cast<QRgb>(colour)));
    painter.setBackgroundMode(Qt::TransparentMode);
    // A QPoint given to drawText is the start of the baseline, not the cell's top left corner,
    // hence the added offset.
    painter.drawText(QPoint(x, y + cell.baseline), text);
  }
  // Qt marks painted pixels opaque (0xFF in the top byte); surfaces keep it 0.
  const QRect drawn = QFontMetrics(cell.font)
                          .boundingRect(text)
                          .translated(x, y + cell.baseline)
                          .adjusted(-2, -2, 2, 2)
                          .intersected(QRect(0, 0, target.width, target.height));
  // Text wholly outside the surface leaves an empty rectangle, whose bottom lies above its top,
  // and the loop does not run.
  for (int row = drawn.top(); row <= drawn.bottom(); ++row) {
    std::uint32_t* line = target.pixels.data() + static_cast<std::size_t>(row) * target.width;
    for (int column = drawn.left(); column <= drawn.right(); ++column) line[column] &= 0x00FFFFFFu;
  }
}

}  // namespace talvoro
