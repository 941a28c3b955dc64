#pragma once
// The small modeless notice shown while the pitch tracker runs: caption
// "Talvoro", one line of text and the fraction done. It has no buttons and no
// close box; the analysis cannot be cancelled.

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "ui/ui_language.h"

namespace talvoro::ui {

class ProgressNotice : public QWidget {
  Q_OBJECT
 public:
  ProgressNotice(QWidget* owner, UiLanguage language);

  // Shows the notice and paints it at once, before the caller goes on working
  // without returning to the event loop.
  void showNow();
  // Fraction of the analysis done, 0 to 1. The bar is repainted at once when
  // the last repaint is a display frame old (or the analysis is done): a
  // fast analysis reports a thousand blocks, and painting each would cost
  // more than the analysis itself.
  void setFractionDone(double fraction);

  QString text() const { return label_.text(); }
  int permille() const { return bar_.value(); }

 private:
  QLabel label_;
  QProgressBar bar_;
  QElapsedTimer sinceRepaint_;
};

}  // namespace talvoro::ui
