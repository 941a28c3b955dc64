#include "ui/client_area_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "ui/editor_window.h"

namespace talvoro::ui {

ClientAreaWidget::ClientAreaWidget(EditorWindow& window) : window_(window) {
  setFixedSize(clientWidthPixels, clientHeightPixels);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientAreaWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::black);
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
  window_.mouseX = position.x();
  window_.mouseY = position.y();
  window_.onButtonDown();
}

void ClientAreaWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (deliverable(event->position().toPoint())) window_.onButtonUp();
}

}  // namespace talvoro::ui
