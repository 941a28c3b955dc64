#include "ui/edit_commands.h"

#include <utility>
#include <vector>

#include "ui/window_texts.h"

namespace talvoro::ui {

namespace {

struct EditDefinition {
  EditKind kind;
  WindowText name;
  unsigned parts;
};

constexpr EditDefinition editDefinitions[] = {
    {EditKind::registerSyllable, WindowText::registerSyllableEdit, syllablePart},
    {EditKind::deleteSyllable, WindowText::deleteSyllableEdit, syllablePart},
    {EditKind::changeLyric, WindowText::changeLyricEdit, syllablePart},
    {EditKind::moveSyllableEdge, WindowText::moveSyllableEdgeEdit, syllablePart},
    {EditKind::proposeSyllables, WindowText::proposeSyllablesEdit, syllablePart},
    {EditKind::flowLyrics, WindowText::flowLyricsEdit, syllablePart},
    {EditKind::clearF0, WindowText::clearF0Edit, f0Part},
    {EditKind::doubleF0, WindowText::doubleF0Edit, f0Part},
    {EditKind::halveF0, WindowText::halveF0Edit, f0Part},
    {EditKind::fixOctaves, WindowText::fixOctavesEdit, f0Part},
    {EditKind::clearVolume, WindowText::clearVolumeEdit, volumePart},
    {EditKind::recalcVolume, WindowText::recalcVolumeEdit, volumePart},
    {EditKind::retrack, WindowText::retrackEdit, trackParts},
};

// A kind without a row gets the name and parts of the first one, so a new EditKind needs its own
// row for undo to save the right parts.
const EditDefinition& definition(EditKind kind) {
  for (const EditDefinition& entry : editDefinitions) {
    if (entry.kind == kind) return entry;
  }
  return editDefinitions[0];
}

}  // namespace

QString editName(EditKind kind, UiLanguage language) {
  const EditDefinition& entry = definition(kind);
  return windowText(entry.name, language);
}

unsigned editParts(EditKind kind) { return definition(kind).parts; }

DocumentEditCommand::DocumentEditCommand(const QString& name,
                                         std::shared_ptr<const DocumentSnapshot> before,
                                         std::shared_ptr<const DocumentSnapshot> after,
                                         const SnapshotRestorer& restore)
    : QUndoCommand(name), before_(std::move(before)), after_(std::move(after)), restore_(restore) {}

void DocumentEditCommand::undo() { restore_(*before_); }

void DocumentEditCommand::redo() {
  // QUndoStack::push calls redo() at once. Restoring here would repeat work the edit has done, so
  // the first call just clears the flag. The commands rebuilt in keepWithinBudget rely on this
  // too.
  if (applied_) {
    applied_ = false;
    return;
  }
  restore_(*after_);
}

EditHistory::EditHistory(SnapshotRestorer restore, int stepLimit, std::size_t byteBudget)
    : restore_(std::move(restore)), byteBudget_(byteBudget) {
  // Qt accepts an undo limit only while the stack is empty, so it is set here, before the first
  // push.
  stack_.setUndoLimit(stepLimit);
}

bool EditHistory::record(const QString& name, DocumentSnapshot before, DocumentSnapshot after) {
  // Returning before the push also keeps the steps that can still be redone, which a push would
  // delete.
  if (before == after) return false;
  // The stack takes ownership of the command.
  stack_.push(new DocumentEditCommand(
      name, std::make_shared<const DocumentSnapshot>(std::move(before)),
      std::make_shared<const DocumentSnapshot>(std::move(after)), restore_));
  keepWithinBudget();
  return true;
}

void EditHistory::reset(bool clean) {
  stack_.clear();
  // clear() leaves the stack clean, so the unsaved state has to be set after it.
  if (!clean) stack_.resetClean();
}

std::size_t EditHistory::bytes() const {
  std::size_t total = 0;
  for (int i = 0; i < stack_.count(); ++i) total += step(i).bytes();
  return total;
}

const DocumentEditCommand& EditHistory::step(int index) const {
  // The cast depends on the stack holding nothing but DocumentEditCommand objects.
  return *static_cast<const DocumentEditCommand*>(stack_.command(index));
}

void EditHistory::keepWithinBudget() {
  std::size_t total = bytes();
  if (total <= byteBudget_) return;
  // Runs right after a push, so every step is done. The newest step stays
  // whatever its size.
  const int count = stack_.count();
  // With a budget of 256 and three steps of 100, the total of 300 drops one step and stops at 200.
  // A single step of 300 stays, because count - 1 is 0.
  int dropped = 0;
  while (total > byteBudget_ && dropped < count - 1) total -= step(dropped++).bytes();

  // QUndoStack drops its oldest steps only by count: the kept steps move into
  // the emptied stack as steps already done, the clean point with them.
  struct Kept {
    QString name;
    std::shared_ptr<const DocumentSnapshot> before;
    std::shared_ptr<const DocumentSnapshot> after;
  };
  std::vector<Kept> kept;
  for (int i = dropped; i < count; ++i) {
    // Copies the shared pointers, not the snapshots. This must come before clear(), which deletes
    // the commands.
    kept.push_back({step(i).text(), step(i).before(), step(i).after()});
  }
  // A clean index of 2 with one step dropped becomes 1. A clean index of 0 becomes -1: the saved
  // state can no longer be reached by undo.
  const int clean = stack_.cleanIndex() < 0 ? -1 : stack_.cleanIndex() - dropped;
  stack_.clear();
  for (int i = 0; i < static_cast<int>(kept.size()); ++i) {
    // Clean index i means the state before step i, so it is marked before that step is pushed.
    if (i == clean) stack_.setClean();
    stack_.push(new DocumentEditCommand(kept[i].name, kept[i].before, kept[i].after, restore_));
  }
  if (clean == static_cast<int>(kept.size())) {
    stack_.setClean();
  } else if (clean < 0) {
    stack_.resetClean();
  }
}

}  // namespace talvoro::ui
