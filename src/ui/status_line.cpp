// The status bar below the client area: the selection's start, end and
// length, the time and F0 under the pointer, and the commands' short reports.
#include <QLabel>
#include <QStatusBar>
#include <cmath>

#include "ui/editor_window.h"
#include "ui/window_texts.h"
#include "view/view_layout.h"
#include "view/view_time_axis.h"

namespace talvoro::ui {

namespace {

constexpr int reportMs = 10 * 1000;

QString seconds(double value) { return QString::number(value, 'f', 3); }

}  // namespace

// A permanent widget is not covered by the temporary texts of showMessage(), so the position and a
// report can be seen together. This has to run before updateStatus(), which uses the label without
// a null check.
void EditorWindow::createStatusBar() {
  statusPosition_ = new QLabel(statusBar());
  statusBar()->addPermanentWidget(statusPosition_);
  statusBar()->setSizeGripEnabled(false);
}

QStatusBar& EditorWindow::statusLine() const { return *statusBar(); }

// The bar drops the message after reportMs, while statusText_ keeps the last report.
void EditorWindow::showStatus(const std::string& text) {
  statusText_ = text;
  statusBar()->showMessage(QString::fromStdString(text), reportMs);
}

void EditorWindow::updateStatus() {
  QString text;
  if (const VoiceProject* open = document()) {
    const QString unit = windowText(WindowText::secondsUnit, language_);
    const double from = selection_.lowerSeconds();
    const double to = selection_.upperSeconds();
    text = windowText(WindowText::selectionPosition, language_) +
           QStringLiteral(" %1–%2 %3 (%4 %3)")
               .arg(seconds(from), seconds(to), unit, seconds(to - from));
    const bool overViews =
        pointerX_ >= view::viewLeftX && pointerX_ < view::viewLeftX + view::viewWidthPixels;
    if (overViews) {
      const float t = view::clientXToSeconds(*open, view(), pointerX_);
      text += QStringLiteral("   ") + windowText(WindowText::pointerTime, language_) +
              QStringLiteral(" %1 %2").arg(seconds(t), unit);
      const std::int32_t frame = open->secondsToFrame(t);
      const std::vector<float>& f0 = open->tracks().f0();
      if (frame >= 0 && frame < static_cast<std::int32_t>(f0.size())) {
        const float hz = f0[static_cast<std::size_t>(frame)];
        text += QStringLiteral("   F0 ") +
                (hz > 0 ? QStringLiteral("%1 Hz").arg(hz, 0, 'f', 1)
                        : windowText(WindowText::unvoicedPosition, language_));
      }
    }
  }
  if (statusPosition_->text() != text) statusPosition_->setText(text);
}

}  // namespace talvoro::ui
