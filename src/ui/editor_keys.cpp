// Keys of the editor besides the menus' shortcuts. They act for the whole
// window, except where an edit box has the focus and takes the key itself
// (typing a space, Delete, Home and End in the text).
#include <QAction>
#include <QKeySequence>

#include "ui/editor_window.h"

namespace talvoro::ui {

void EditorWindow::createKeys() {
  const auto bind = [this](const QList<QKeySequence>& keys, std::function<void()> act) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, std::move(act));
    addAction(action);
  };
  bind({QKeySequence(Qt::Key_Space)}, [this] { playOrStop(); });
  bind({QKeySequence(Qt::Key_Delete)}, [this] { onCommand(controlId::deleteSyllable); });
  bind({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
       [this] { zoomIn(); });
  bind({QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
       [this] { zoomOut(); });
  bind({QKeySequence(Qt::Key_Home)}, [this] { scrollToStart(); });
  bind({QKeySequence(Qt::Key_End)}, [this] { scrollToEnd(); });
}

void EditorWindow::playOrStop() {
  onCommand(playing_ ? controlId::stop : controlId::playSelection);
}

}  // namespace talvoro::ui
