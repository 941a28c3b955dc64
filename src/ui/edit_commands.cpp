/*
 * Keeps the document's undo history as pairs of snapshots. A table gives each edit kind its menu
 * names and the document parts to save. EditHistory::record compares the two snapshots, pushes a
 * DocumentEditCommand when they differ, and then trims the oldest steps to the byte budget. Undo
 * and redo both work by handing a whole snapshot to the restorer, not by running the edit
 * backwards or again.
 */
#include "ui/edit_commands.h"

#include <utility>
#include <vector>

namespace talvoro::ui {

namespace {

struct EditDefinition {
  EditKind kind;
  const char* japanese;
  const char* chinese;
  unsigned parts;
};

// Rows are found by their kind, so their order is free, except that the first row also serves as
// the fallback in definition().
constexpr EditDefinition editDefinitions[] = {
    {EditKind::registerSyllable, "音節の登録", "登记音节", syllablePart},
    {EditKind::deleteSyllable, "音節の削除", "删除音节", syllablePart},
    {EditKind::changeLyric, "歌詞の変更", "修改歌词", syllablePart},
    {EditKind::moveSyllableEdge, "音節の境界の移動", "移动音节边界", syllablePart},
    {EditKind::proposeSyllables, "音節を自動検出", "自动检测音节", syllablePart},
    {EditKind::flowLyrics, "歌詞を流し込む", "填入歌词", syllablePart},
    {EditKind::clearF0, "Ｆ0→0", "F0→0", f0Part},
    {EditKind::doubleF0, "Ｆ0→*2", "F0→*2", f0Part},
    {EditKind::halveF0, "Ｆ0→/2", "F0→/2", f0Part},
    {EditKind::fixOctaves, "オクターブ誤りを補正", "修正八度错误", f0Part},
    {EditKind::clearVolume, "音量→0", "音量→0", volumePart},
    {EditKind::recalcVolume, "音量再計算", "重新计算音量", volumePart},
    {EditKind::retrack, "Ｆ0の再計算", "重新计算F0", trackParts},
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
  return QString::fromUtf8(language == UiLanguage::simplifiedChinese ? entry.chinese
                                                                     : entry.japanese);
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
