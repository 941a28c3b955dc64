// 歌詞を流し込む…: a line of lyrics poured into the syllables from a one-line
// dialog. With a time selection the pour starts at the first syllable that
// starts inside it and stops at its end; without one (or when the selection
// is just the selected syllable's range) it starts at the selected syllable,
// else at the first, and runs to the last. Morae that cannot be sung (not
// kana) are refused by name before anything changes, or left out when the
// user agrees.
#include <QInputDialog>
#include <algorithm>

#include "platform/cp932.h"
#include "project/lyric_encoding.h"
#include "project/lyric_flow.h"
#include "project/proposal_registration.h"
#include "transcription/sung_kana.h"
#include "ui/editor_window.h"
#include "ui/window_texts.h"

namespace talvoro::ui {
namespace {

// The used syllables in time order (start frame, then slot), the order a pour
// fills them in.
std::vector<int> syllablesInTimeOrder(const SyllableTable& syllables) {
  std::vector<int> order;
  for (int i = 0; i < syllableSlotCount; ++i) {
    if (syllables[static_cast<std::size_t>(i)].used()) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&syllables](int a, int b) {
    return syllables[static_cast<std::size_t>(a)].startFrame <
           syllables[static_cast<std::size_t>(b)].startFrame;
  });
  return order;
}

// The syllables a pour fills, in order; `toSelectionEnd` when a time
// selection bounds them.
struct PourPlace {
  std::vector<int> filled;
  bool toSelectionEnd = false;
};

PourPlace pourPlace(const VoiceProject& project, const Selection& selection) {
  const SyllableTable& syllables = project.syllables();
  const std::vector<int> order = syllablesInTimeOrder(syllables);
  const std::int32_t firstFrame = project.secondsToFrame(selection.lowerSeconds());
  const std::int32_t endFrame = project.secondsToFrame(selection.upperSeconds());
  const std::int32_t selected = syllables.selected();
  const bool selectedUsed = selected >= 0 && selected < syllableSlotCount &&
                            syllables[static_cast<std::size_t>(selected)].used();
  // Clicking the selected syllable again selects its range: that is still a
  // pour from that syllable on, not a pour into it alone.
  const bool selectionIsTheSyllable =
      selectedUsed && syllables[static_cast<std::size_t>(selected)].startFrame == firstFrame &&
      syllables[static_cast<std::size_t>(selected)].endFrame == endFrame;
  PourPlace place;
  if (!selection.empty() && !selectionIsTheSyllable) {
    place.toSelectionEnd = true;
    for (const int slot : order) {
      const std::int32_t start = syllables[static_cast<std::size_t>(slot)].startFrame;
      if (start >= firstFrame && start < endFrame) place.filled.push_back(slot);
    }
    return place;
  }
  auto first = std::find(order.begin(), order.end(), selected);
  if (first == order.end()) first = order.begin();
  place.filled.assign(first, order.end());
  return place;
}

bool withoutLyric(const Syllable& syllable, const std::string& placeholder) {
  const std::string lyric(syllable.lyric.data());
  return lyric.empty() || lyric == placeholder;
}

QString secondsText(float seconds) { return QString::number(seconds, 'f', 3); }

}  // namespace

void EditorWindow::flowLyricsFromDialog() {
  VoiceProject& open = *document();
  const PourPlace place = pourPlace(open, selection_);
  if (place.filled.empty()) {
    showStatus(windowTextUtf8(
        place.toSelectionEnd ? WindowText::noSyllablesInSelection : WindowText::noSyllables,
        language_));
    return;
  }
  const float startSeconds = open.frameToSeconds(
      open.syllables()[static_cast<std::size_t>(place.filled.front())].startFrame);
  const QString where =
      windowText(place.toSelectionEnd ? WindowText::flowToSelectionEnd : WindowText::flowToTheLast,
                 language_)
          .arg(secondsText(startSeconds))
          .arg(place.filled.size());
  bool accepted = false;
  const QString line = QInputDialog::getText(
      this, windowText(WindowText::flowDialogTitle, language_),
      windowText(WindowText::flowDialogLabel, language_) + QLatin1Char('\n') + where,
      QLineEdit::Normal, {}, &accepted);
  if (!accepted) return;

  std::vector<std::string> morae = splitMorae(line.toStdString());
  // A mora too long for a syllable is refused as a registration would be; one
  // CP932 cannot write is not kana either and goes with those below.
  for (const std::string& mora : morae) {
    const SyllableRefusal refusal = encodeLyric(mora).refusal;
    if (refusal != SyllableRefusal::lyricTooLong) continue;
    if (const std::optional<Notice> notice = syllableRefusalNotice(refusal)) host_.show(*notice);
    return;
  }
  const std::vector<std::string> unsung = unsungMorae(morae);
  if (!unsung.empty()) {
    const QString question = windowText(WindowText::unsungMoraeQuestion, language_)
                                 .arg(QString::fromStdString(joinedMorae(unsung)));
    if (host_.messageBox(question.toStdString(), "Talvoro", Buttons::okCancel, Owner::mainWindow) !=
        Answer::ok) {
      return;
    }
    std::erase_if(morae, [](const std::string& mora) { return !isSungKana(mora); });
  }
  LyricFlowResult result;
  PourPlace poured = place;
  int cut = 0;
  recordEdit(EditKind::flowLyrics, [&](VoiceProject& p) {
    // Right after automatic syllables, those syllables first make way for
    // the proposals for these morae (the command line's --lyrics); the pour
    // then goes where the rules above say over the syllables as they are.
    if (realignProposalsToMorae(p, proposedWithin_, proposedRanges_, morae)) {
      poured = pourPlace(p, selection_);
    }
    if (poured.filled.empty()) return;
    if (poured.toSelectionEnd && morae.size() > poured.filled.size()) {
      cut = static_cast<int>(morae.size() - poured.filled.size());
      morae.resize(poured.filled.size());
    }
    result = flowLyrics(p.syllables(), poured.filled.front(), morae);
  });
  if (const std::optional<Notice> notice = syllableRefusalNotice(result.refusal)) {
    host_.show(*notice);
    return;
  }
  redraw();
  // The syllables of the pour that took no mora and have no lyric of their
  // own: an empty one, or the placeholder a proposal registered.
  const std::string placeholder = utf8ToCp932(placeholderLyric).value_or(std::string());
  const auto unfilled =
      std::count_if(poured.filled.begin() + result.placed, poured.filled.end(), [&](int slot) {
        return withoutLyric(open.syllables()[static_cast<std::size_t>(slot)], placeholder);
      });
  showStatus(windowText(WindowText::lyricsFlowed, language_)
                 .arg(result.placed)
                 .arg(result.leftOver + cut)
                 .arg(unfilled)
                 .toStdString());
}

}  // namespace talvoro::ui
