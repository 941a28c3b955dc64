// The window's syllables from the recording: proposals over the selection and
// the note display on the F0 view.
#include <QAction>
#include <QSettings>
#include <algorithm>
#include <cmath>

#include "project/proposal_registration.h"
#include "transcription/syllable_proposals.h"
#include "ui/editor_window.h"

namespace talvoro::ui {
namespace {

constexpr const char* showNotesKey = "view/showNotes";

struct SyllableTexts {
  const char* proposed;  // %1 registered, %2 cut, %3 dropped
  const char* noneFound;
  const char* tableFull;
};

constexpr SyllableTexts japaneseTexts{
    "音節を%1個登録しました（短縮%2・省略%3）",
    "音節が見つかりませんでした",
    "音節数が1000に達したため一部を登録できませんでした",
};
constexpr SyllableTexts chineseTexts{
    "已登记%1个音节（缩短%2・省略%3）",
    "未找到音节",
    "音节数已达1000，部分音节未能登记",
};

const SyllableTexts& textsFor(UiLanguage language) {
  return language == UiLanguage::simplifiedChinese ? chineseTexts : japaneseTexts;
}

std::string arg3(const char* pattern, int a, int b, int c) {
  return QString::fromUtf8(pattern).arg(a).arg(b).arg(c).toStdString();
}

}  // namespace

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
  const SyllableTexts& texts = textsFor(language_);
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
    showStatus(texts.tableFull);
  } else if (proposals.syllables.empty()) {
    showStatus(texts.noneFound);
  } else {
    showStatus(
        arg3(texts.proposed, registration.registered, registration.cut, registration.dropped));
  }
}

}  // namespace talvoro::ui
