#include "ui/client_area_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/editor_window.h"
#include "ui/window_texts.h"
#include "view/client_area.h"

namespace talvoro::ui {

ClientAreaWidget::ClientAreaWidget(EditorWindow& window)
    : window_(window),
      picture_(clientAreaWidth, clientAreaHeight),
      image_(clientAreaWidth, clientAreaHeight, QImage::Format_RGB32) {
  setFixedSize(clientAreaWidth, clientAreaHeight);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A click in the views takes the keys back from an edit box, so that Space,
  // Delete and the zoom keys act on the views again.
  setFocusPolicy(Qt::ClickFocus);
}

void ClientAreaWidget::paintEvent(QPaintEvent* event) {
  if (!backdrop_) {
    backdrop_.emplace(window_.textRenderer(), backdropTexts(window_.language()));
  }
  const EditorWindow& window = window_;
  const view::ViewState* shown = window.document() ? &window.view() : nullptr;
  composeClientArea(picture_, *backdrop_, shown, window.isPlaying(), window.cursorX());
  const QRect area = event->rect() & rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    const std::uint32_t* source = &picture_.pixels[static_cast<std::size_t>(y) * picture_.width];
    for (int x = area.left(); x <= area.right(); ++x) line[x] = 0xff000000u | source[x];
  }
  QPainter painter(this);
  painter.drawImage(area, image_, area);
}

bool ClientAreaWidget::deliverable(const QPoint& position) const {
  return window_.pointerCaptured() || rect().contains(position);
}

void ClientAreaWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  if (deliverable(position)) window_.onPointerMove(position.x(), position.y());
}

void ClientAreaWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint position = event->position().toPoint();
  window_.pointerPressed(position.x(), position.y());
}

void ClientAreaWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (deliverable(event->position().toPoint())) window_.onButtonUp();
}

void ClientAreaWidget::wheelEvent(QWheelEvent* event) {
  // Whole notches of 120; a horizontal wheel scrolls like a vertical one.
  const QPoint delta = event->angleDelta();
  // Three deltas of 50 add up to 150: one notch goes out and 30 stays for the next event. Division
  // truncates toward zero, so -150 likewise gives -1 and leaves -30.
  wheelRemainder_ += delta.y() != 0 ? delta.y() : delta.x();
  const int notches = wheelRemainder_ / 120;
  wheelRemainder_ -= notches * 120;
  // Accepted even when no whole notch is reached, so that the parent widget does not handle the
  // same movement.
  event->accept();
  if (notches == 0) return;
  window_.onWheel(event->position().toPoint().x(), notches,
                  event->modifiers().testFlag(Qt::ControlModifier));
}

}  // namespace talvoro::ui
