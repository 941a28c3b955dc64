// The window's side of the undo history: recording edits, the 編集 menu's
// undo and redo items, and the title's mark for unsaved changes.
#include <QAction>

#include "project/f0_limit_text.h"
#include "ui/editor_window.h"
#include "ui/window_texts.h"
#include "view/view_drawing.h"

namespace talvoro::ui {

namespace {

// "元に戻す(&U)" without a step, "元に戻す: 音節の登録(&U)" with one.
QString undoItemText(const QString& verb, const QString& step, const char* mnemonic) {
  QString text = verb;
  if (!step.isEmpty()) text += QStringLiteral(": ") + step;
  return text + QString::fromUtf8(mnemonic);
}

}  // namespace

bool EditorWindow::recordEdit(EditKind kind, const std::function<void(VoiceProject&)>& change) {
  VoiceProject* open = document();
  if (open == nullptr) return false;
  const unsigned parts = editParts(kind);
  DocumentSnapshot before = takeSnapshot(*open, parts);
  change(*open);
  return history().record(editName(kind, language_), std::move(before), takeSnapshot(*open, parts));
}

void EditorWindow::restoreEdit(const DocumentSnapshot& snapshot) {
  VoiceProject* open = document();
  if (open == nullptr) return;
  if (restoreSnapshot(*open, snapshot)) view::refresh(*open, view());
  // The boxes show the settings of the analysis that made the tracks.
  if (snapshot.analysis && snapshot.analysis->tracked) {
    host_.setEditText(controlId::f0Floor, f0LimitText(snapshot.analysis->settings.f0FloorHz));
    host_.setEditText(controlId::f0Ceiling, f0LimitText(snapshot.analysis->settings.f0CeilingHz));
  }
  redraw();
}

void EditorWindow::connectHistory() {
  QUndoStack& stack = history().stack();
  connect(&stack, &QUndoStack::indexChanged, this, [this] {
    recoveryStale_ = true;
    updateUndoItems();
  });
  connect(&stack, &QUndoStack::cleanChanged, this, [this] { updateUndoItems(); });
  updateUndoItems();
}

void EditorWindow::updateUndoItems() {
  const QUndoStack& stack = history().stack();
  const bool undoable = session_.isOpen() && stack.canUndo();
  const bool redoable = session_.isOpen() && stack.canRedo();
  QAction* undo = menuItem(menu::undo);
  QAction* redo = menuItem(menu::redo);
  undo->setText(undoItemText(windowText(WindowText::undoVerb, language_),
                             undoable ? stack.undoText() : QString(), "(&U)"));
  redo->setText(undoItemText(windowText(WindowText::redoVerb, language_),
                             redoable ? stack.redoText() : QString(), "(&Y)"));
  undo->setEnabled(undoable);
  redo->setEnabled(redoable);
  host_.setModifiedMark(documentModified());
}

}  // namespace talvoro::ui
