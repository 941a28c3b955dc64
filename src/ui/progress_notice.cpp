#include "ui/progress_notice.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>

#include "ui/window_texts.h"

namespace talvoro::ui {

ProgressNotice::ProgressNotice(QWidget* owner, UiLanguage language)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      label_(this),
      bar_(this) {
  setWindowTitle(QStringLiteral("Talvoro"));
  setWindowModality(Qt::NonModal);
  const bool chinese = language == UiLanguage::simplifiedChinese;
  label_.setText(windowText(WindowText::trackingPitch, language));
  setFixedSize(chinese ? 190 : 170, 56);
  label_.setGeometry(14, 8, width() - 28, 20);
  bar_.setGeometry(14, 34, width() - 28, 10);
  bar_.setRange(0, 1000);
  bar_.setValue(0);
  bar_.setTextVisible(false);
}

void ProgressNotice::showNow() {
  if (parentWidget()) {
    const QRect owner = parentWidget()->frameGeometry();
    move(owner.center() - rect().center());
  }
  show();
  raise();
  // Let the window system map the notice, then paint it synchronously: the
  // analysis that follows does not return to the event loop.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  repaint();
  sinceRepaint_.start();
}

void ProgressNotice::setFractionDone(double fraction) {
  constexpr qint64 displayFrameMs = 16;
  // Fractions outside 0 to 1 are clamped and the rest is cut off: 0.4567 shows as 456.
  bar_.setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000.0));
  // An unstarted timer counts as due, and the final report is painted however recent the last one
  // was.
  if (fraction >= 1.0 || !sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= displayFrameMs) {
    bar_.repaint();
    sinceRepaint_.start();
  }
}

}  // namespace talvoro::ui
