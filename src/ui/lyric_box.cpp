// The lyric box follows the selected syllable: it shows its lyric when
// another syllable is selected (or its lyric changes), it is emptied when the
// syllable it showed is no longer selected (deleted, or another file opened)
// unless the user has typed over it, and Enter gives the selected syllable
// the typed lyric as one undoable step. A typed lyric that is not kana is
// refused by name, as a poured one is, before anything changes.
#include <QString>

#include "platform/cp932.h"
#include "project/lyric_encoding.h"
#include "transcription/sung_kana.h"
#include "ui/editor_window.h"
#include "ui/window_texts.h"

namespace talvoro::ui {

bool EditorWindow::typedLyricIsSung(const std::string& typed) {
  // As in a pour, a lyric too long for a syllable is refused as that first;
  // one CP932 cannot write is not kana either and is named here.
  if (encodeLyric(typed).refusal == SyllableRefusal::lyricTooLong) return true;
  const std::vector<std::string> unsung = unsungCharacters(typed);
  if (unsung.empty()) return true;
  const QString said = windowText(WindowText::unsungLyric, language_)
                           .arg(QString::fromStdString(joinedMorae(unsung)));
  host_.messageBox(said.toStdString(), "Talvoro", Buttons::ok, Owner::mainWindow);
  return false;
}

void EditorWindow::showSelectedLyric() {
  const VoiceProject* open = document();
  if (open == nullptr) return;
  const std::int32_t slot = open->syllables().selected();
  if (slot < 0 || slot >= syllableSlotCount || !open->syllables()[slot].used()) {
    // The box keeps what was typed, for the next registration; the lyric of
    // a syllable no longer selected goes.
    if (lyricShownSlot_ >= 0 && host_.editText(controlId::lyric) == cp932ToUtf8Lossy(lyricShown_))
      host_.setEditText(controlId::lyric, "");
    lyricShownSlot_ = -1;
    return;
  }
  const std::string lyric(open->syllables()[slot].lyric.data());
  if (slot == lyricShownSlot_ && lyric == lyricShown_) return;
  lyricShownSlot_ = slot;
  lyricShown_ = lyric;
  host_.setEditText(controlId::lyric, cp932ToUtf8Lossy(lyric));
}

void EditorWindow::forgetShownLyric() {
  host_.setEditText(controlId::lyric, "");
  lyricShownSlot_ = -1;
  lyricShown_.clear();
}

void EditorWindow::changeLyric() {
  if (!session_.isOpen()) return;
  const std::string typed = host_.editText(controlId::lyric);
  if (!typedLyricIsSung(typed)) return;
  SyllableRefusal refusal = SyllableRefusal::none;
  recordEdit(EditKind::changeLyric, [&](VoiceProject& p) { refusal = p.relyricSyllable(typed); });
  if (const auto notice = syllableRefusalNotice(refusal)) host_.show(*notice);
  redraw();
}

}  // namespace talvoro::ui
