// The window's syllables from the recording: proposals over the selection,
// lyrics poured in from a one-line dialog, and the note display on the F0 view.
#include <QAction>
#include <QInputDialog>
#include <QSettings>
#include <algorithm>
#include <cmath>

#include "project/lyric_encoding.h"
#include "project/lyric_flow.h"
#include "project/proposal_registration.h"
#include "transcription/syllable_proposals.h"
#include "ui/editor_window.h"

namespace talvoro::ui {
namespace {

constexpr const char* showNotesKey = "view/showNotes";

struct SyllableTexts {
  const char* dialogTitle;
  const char* dialogLabel;
  const char* proposed;  // %1 registered, %2 cut, %3 dropped
  const char* noneFound;
  const char* tableFull;
  const char* flowed;  // %1 placed, %2 left over, %3 without
  const char* noSyllables;
};

constexpr SyllableTexts japaneseTexts{
    "歌詞を流し込む",
    "歌詞（ひらがな・カタカナ）:",
    "音節を%1個登録しました（短縮%2・省略%3）",
    "音節が見つかりませんでした",
    "音節数が1000に達したため一部を登録できませんでした",
    "歌詞を%1音節に入れました（入らなかった歌詞%2・歌詞のない音節%3）",
    "音節がありません",
};
constexpr SyllableTexts chineseTexts{
    "填入歌词",
    "歌词（平假名・片假名）:",
    "已登记%1个音节（缩短%2・省略%3）",
    "未找到音节",
    "音节数已达1000，部分音节未能登记",
    "已将歌词填入%1个音节（未填入的歌词%2・没有歌词的音节%3）",
    "没有音节",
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
  viewState.setShowsNotes(shown);
  redraw();
  clientArea_.update();
}

void EditorWindow::proposeSyllablesInSelection() {
  if (!project) return;
  const SyllableTexts& texts = textsFor(language_);
  FrameRange range{0, project->frameCount()};
  if (selStart != selEnd) {
    const float a = std::min(selStart, selEnd);
    const float b = std::max(selStart, selEnd);
    range = {project->secondsToFrame(a), project->secondsToFrame(b)};
  }
  const ProposalTracks tracks = proposalTracks(*project);
  const ProposalResult proposals = proposeSyllables(tracks, range);
  // However many syllables it registers, one undoable step.
  ProposalRegistration registration;
  recordEdit(EditKind::proposeSyllables, [&](VoiceProject& p) {
    registration = registerProposals(p.syllables(), proposals.syllables, p.frameCount(),
                                     shortestNoteFrames(p.framePeriod()), placeholderLyric);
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

void EditorWindow::flowLyricsFromDialog() {
  if (!project) return;
  const SyllableTexts& texts = textsFor(language_);
  bool accepted = false;
  const QString line =
      QInputDialog::getText(this, QString::fromUtf8(texts.dialogTitle),
                            QString::fromUtf8(texts.dialogLabel), QLineEdit::Normal, {}, &accepted);
  if (!accepted) return;
  LyricFlowResult result;
  recordEdit(EditKind::flowLyrics, [&](VoiceProject& p) {
    const std::vector<std::string> morae = splitMorae(line.toStdString());
    // Refused lyrics change nothing, so the syllables stay as they are too.
    if (std::all_of(morae.begin(), morae.end(), [](const std::string& mora) {
          return encodeLyric(mora).refusal == SyllableRefusal::none;
        })) {
      realignProposalsToMorae(p, proposedWithin_, proposedRanges_, morae);
    }
    result = flowLyrics(p.syllables(), p.syllables().selected(), morae);
  });
  if (result.refusal != SyllableRefusal::none) {
    if (const std::optional<Notice> notice = syllableRefusalNotice(result.refusal)) {
      host_.show(*notice);
    }
    return;
  }
  redraw();
  if (result.placed == 0 && result.missing == 0) {
    showStatus(texts.noSyllables);
  } else {
    showStatus(arg3(texts.flowed, result.placed, result.leftOver, result.missing));
  }
}

}  // namespace talvoro::ui
