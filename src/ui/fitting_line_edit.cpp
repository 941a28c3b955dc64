/*
 * Keeps text that is too wide out of the box: the line edit hands an edited text to its validator,
 * which asks the box to measure it with fits().
 */
#include "ui/fitting_line_edit.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStyle>
#include <QStyleOptionFrame>

namespace talvoro::ui {

QValidator::State FitsWidthValidator::validate(QString& input, int&) const {
  // Answering Invalid rather than Intermediate makes the line edit drop the change instead of
  // keeping it as unfinished input.
  return edit_.fits(input) ? Acceptable : Invalid;
}

FittingLineEdit::FittingLineEdit(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setValidator(&validator_);
}

bool FittingLineEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y)) {
      // Returning true with the event ignored keeps QLineEdit from claiming the key, so it goes on
      // to the window's shortcuts.
      event->ignore();
      return true;
    }
  }
  return QLineEdit::event(event);
}

bool FittingLineEdit::fits(const QString& text) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  const QMargins margins = textMargins();
  // The line edit keeps a small horizontal margin inside its contents rectangle.
  constexpr int innerMarginPixels = 2;
  // A contents rectangle 100 pixels wide without text margins leaves 100 - 4 - 1 = 95.
  const int available =
      contents.width() - margins.left() - margins.right() - 2 * innerMarginPixels - 1;
  return fontMetrics().horizontalAdvance(text) <= available;
}

}  // namespace talvoro::ui
