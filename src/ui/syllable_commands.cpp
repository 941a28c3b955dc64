// The window's syllables from the recording: proposals over the selection and
// the note display on the F0 view.
#include <QAction>
#include <QSettings>
#include <algorithm>
#include <cmath>

#include "project/proposal_registration.h"
#include "transcription/syllable_proposals.h"
#include "ui/editor_window.h"
#include "ui/window_texts.h"

namespace talvoro::ui {
namespace {

constexpr const char* showNotesKey = "view/showNotes";

std::string arg3(const QString& pattern, int a, int b, int c) {
  return pattern.arg(a).arg(b).arg(c).toStdString();
}

}  // namespace

// Restores the saved setting, off when none is stored. The menu item is made checkable before its
// check mark is set, since a QAction that is not checkable ignores setChecked(true).
void EditorWindow::prepareNoteDisplay() {
  showsNotes_ = QSettings().value(showNotesKey, false).toBool();
  if (QAction* item = menuItem(menu::showNotes)) {
    item->setCheckable(true);
    item->setChecked(showsNotes_);
  }
}

void EditorWindow::setShowNotes(bool shown) {
  showsNotes_ = shown;
  if (QAction* item = menuItem(menu::showNotes)) item->setChecked(shown);
  QSettings().setValue(showNotesKey, shown);
  view().setShowsNotes(shown);
  redraw();
  clientArea_.update();
}

void EditorWindow::proposeSyllablesInSelection() {
  const VoiceProject& open = *document();
  FrameRange range{0, open.frameCount()};
  if (!selection_.empty()) {
    range = {open.secondsToFrame(selection_.lowerSeconds()),
             open.secondsToFrame(selection_.upperSeconds())};
  }
  const ProposalTracks tracks = proposalTracks(open);
  const ProposalResult proposals = proposeSyllables(tracks, range);
  // However many syllables it registers, one undoable step.
  ProposalRegistration registration;
  recordEdit(EditKind::proposeSyllables, [&](VoiceProject& p) {
    registration = registerProposals(p, proposals.syllables, placeholderLyric);
  });
  proposedWithin_ = range;
  proposedRanges_ = registration.ranges;
  redraw();
  if (registration.tableFull) {
    showStatus(windowTextUtf8(WindowText::syllableTableFull, language_));
  } else if (proposals.syllables.empty()) {
    showStatus(windowTextUtf8(WindowText::noSyllablesFound, language_));
  } else {
    showStatus(arg3(windowText(WindowText::syllablesProposed, language_), registration.registered,
                    registration.cut, registration.dropped));
  }
}

}  // namespace talvoro::ui
