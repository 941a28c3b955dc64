#pragma once
// The document's edits as undoable steps. Each edit kind has a name in both
// menu languages and the document parts it may change; a step keeps those
// parts as they were before and after the edit, so taking it back or doing it
// again puts the document exactly where it was.
//
// Thread affinity: the user-interface thread only.

#include <QString>
#include <QUndoCommand>
#include <QUndoStack>
#include <cstddef>
#include <functional>
#include <memory>

#include "project/document_snapshot.h"
#include "ui/ui_language.h"

namespace talvoro::ui {

enum class EditKind {
  registerSyllable,
  deleteSyllable,
  changeLyric,
  moveSyllableEdge,  // one whole drag of a syllable's edge
  proposeSyllables,  // the syllables found in the recording, all in one step
  flowLyrics,        // the lyric line flowed into the syllables, all in one step
  clearF0,
  doubleF0,
  halveF0,
  fixOctaves,
  clearVolume,
  recalcVolume,
  retrack,  // the whole old track set comes back on undo
};

// The step's name as the 編集 menu shows it after "元に戻す" / "やり直し".
QString editName(EditKind kind, UiLanguage language);
// The DocumentPart bits an edit of this kind may change.
unsigned editParts(EditKind kind);

// Puts a snapshot back into the open document and shows the result.
using SnapshotRestorer = std::function<void(const DocumentSnapshot&)>;

// One step: the touched parts before and after. Pushing it does not apply it
// again (the edit has already run); later redos restore `after`.
class DocumentEditCommand : public QUndoCommand {
 public:
  DocumentEditCommand(const QString& name, std::shared_ptr<const DocumentSnapshot> before,
                      std::shared_ptr<const DocumentSnapshot> after,
                      const SnapshotRestorer& restore);

  void undo() override;
  void redo() override;

  std::size_t bytes() const { return before_->bytes() + after_->bytes(); }
  const std::shared_ptr<const DocumentSnapshot>& before() const { return before_; }
  const std::shared_ptr<const DocumentSnapshot>& after() const { return after_; }

 private:
  std::shared_ptr<const DocumentSnapshot> before_;
  std::shared_ptr<const DocumentSnapshot> after_;
  SnapshotRestorer restore_;
  bool applied_ = true;  // the first redo, from QUndoStack::push, has nothing to do
};

// The undo history of the open document: a QUndoStack of at most `stepLimit`
// steps holding at most `byteBudget` bytes of saved document data; the oldest
// steps go first. Its clean index marks the state of the document's file.
class EditHistory {
 public:
  static constexpr int defaultStepLimit = 200;
  static constexpr std::size_t defaultByteBudget = std::size_t{256} << 20;

  explicit EditHistory(SnapshotRestorer restore, int stepLimit = defaultStepLimit,
                       std::size_t byteBudget = defaultByteBudget);

  // Records an edit that has run as one step, unless it changed nothing.
  // True when a step was recorded.
  bool record(const QString& name, DocumentSnapshot before, DocumentSnapshot after);
  // Forgets every step; the document as it is counts as saved when `clean`.
  void reset(bool clean);
  // Bytes of document data the steps hold.
  std::size_t bytes() const;

  QUndoStack& stack() { return stack_; }
  const QUndoStack& stack() const { return stack_; }

 private:
  void keepWithinBudget();
  const DocumentEditCommand& step(int index) const;

  SnapshotRestorer restore_;
  std::size_t byteBudget_;
  QUndoStack stack_;
};

}  // namespace talvoro::ui
