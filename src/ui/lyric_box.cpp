// The lyric box follows the selected syllable: it shows its lyric when
// another syllable is selected (or its lyric changes), it is emptied when the
// syllable it showed is no longer selected (deleted, or another file opened)
// unless the user has typed over it, and Enter gives the selected syllable
// the typed lyric as one undoable step.
#include "platform/cp932.h"
#include "ui/editor_window.h"

namespace talvoro::ui {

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
  SyllableRefusal refusal = SyllableRefusal::none;
  recordEdit(EditKind::changeLyric, [&](VoiceProject& p) { refusal = p.relyricSyllable(typed); });
  if (const auto notice = syllableRefusalNotice(refusal)) host_.show(*notice);
  redraw();
}

}  // namespace talvoro::ui
