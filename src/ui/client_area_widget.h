#pragma once
// The main window's client area: a fixed 794 x 556 widget whose pixel
// coordinates are the client coordinates of the views, the panels and the
// child controls. It paints the composed client picture and hands the
// pointer to the EditorWindow.

#include <QImage>
#include <QWidget>

#include <optional>

#include "platform/surface.h"
#include "view/client_area.h"

namespace talvoro::ui {

class EditorWindow;

class ClientAreaWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ClientAreaWidget(EditorWindow& window);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Without pointer capture, events from outside the client area are not
  // delivered, as on a window that has not captured the pointer.
  bool deliverable(const QPoint& position) const;

  EditorWindow& window_;
  int wheelRemainder_ = 0;  // a touchpad's part of a notch, until it makes one
  Surface picture_;         // the composed client area
  // The panels and labels, drawn on the first paint.
  std::optional<ClientAreaBackdrop> backdrop_;
  QImage image_;  // its pixels as the screen takes them
};

}  // namespace talvoro::ui
