#include "ui/fitting_line_edit.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

namespace talvoro::ui {

QValidator::State FitsWidthValidator::validate(QString& input, int&) const {
  return edit_.fits(input) ? Acceptable : Invalid;
}

FittingLineEdit::FittingLineEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setValidator(&validator_);
}

bool FittingLineEdit::fits(const QString& text) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  const QMargins margins = textMargins();
  // The line edit keeps a small horizontal margin inside its contents rectangle.
  constexpr int innerMarginPixels = 2;
  const int available =
      contents.width() - margins.left() - margins.right() - 2 * innerMarginPixels - 1;
  return fontMetrics().horizontalAdvance(text) <= available;
}

}  // namespace talvoro::ui
