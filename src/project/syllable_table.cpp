// The syllable table, and the document's syllable operations on it:
// registering the selection as a syllable, deleting the selected one, picking
// one with the mouse and dragging its edges.
#include <algorithm>
#include <optional>
#include <string>

#include "project/lyric_encoding.h"
#include "project/voice_project.h"

namespace talvoro {

int SyllableTable::usedCount() const {
  int used = 0;
  for (const Syllable& slot : slots_) used += slot.used() ? 1 : 0;
  return used;
}

SyllableRefusal SyllableTable::add(std::int32_t firstFrame, std::int32_t endFrame,
                                   std::string_view lyric) {
  for (const Syllable& slot : slots_) {
    if (!slot.used()) continue;
    if ((slot.startFrame <= firstFrame && firstFrame < slot.endFrame) ||
        (firstFrame <= slot.startFrame && slot.startFrame < endFrame)) {
      return SyllableRefusal::overlaps;
    }
  }
  for (int i = 0; i < slotCount(); ++i) {
    Syllable& slot = slots_[i];
    if (slot.startFrame != -1) continue;
    slot.startFrame = firstFrame;
    slot.endFrame = endFrame;
    slot.lyric.fill(0);
    std::copy(lyric.begin(), lyric.end(), slot.lyric.begin());
    selected_ = i;
    return SyllableRefusal::none;
  }
  return SyllableRefusal::tableFull;
}

void SyllableTable::removeSelected() {
  if (selected_ < 0 || selected_ >= slotCount()) return;
  Syllable& slot = slots_[selected_];
  slot.startFrame = -1;
  slot.endFrame = 0;
  slot.lyric.fill(0);
  selected_ = -1;
}

std::int32_t SyllableTable::slotAtFrame(std::int32_t frame) const {
  for (int i = 0; i < slotCount(); ++i) {
    const Syllable& slot = slots_[i];
    if (slot.used() && slot.startFrame <= frame && frame <= slot.endFrame) return i;
  }
  return -1;
}

Syllable* SyllableTable::selectedSlot() {
  if (selected_ < 0 || selected_ >= slotCount()) return nullptr;
  Syllable& slot = slots_[selected_];
  return slot.used() ? &slot : nullptr;
}

// True when frame k lies strictly inside a used syllable other than the
// selected one.
bool SyllableTable::insideAnotherThanSelected(std::int32_t k) const {
  for (int i = 0; i < slotCount(); ++i) {
    const Syllable& slot = slots_[i];
    if (i != selected_ && slot.used() && slot.startFrame < k && k < slot.endFrame) return true;
  }
  return false;
}

void SyllableTable::moveSelectedStart(std::int32_t frame) {
  Syllable* selected = selectedSlot();
  if (!selected) return;
  // A start below frame 0 would mark the slot free and drop the syllable, so
  // a drag past the beginning of the recording stops at frame 0.
  const std::int32_t k = std::max(frame, 0);
  if (k >= selected->endFrame) return;
  if (insideAnotherThanSelected(k)) return;
  selected->startFrame = k;
}

void SyllableTable::moveSelectedEnd(std::int32_t frame) {
  Syllable* selected = selectedSlot();
  if (!selected) return;
  if (frame <= selected->startFrame) return;
  if (insideAnotherThanSelected(frame)) return;
  selected->endFrame = frame;
}

void SyllableTable::widen(int slots) {
  if (slots > slotCount()) slots_.resize(static_cast<std::size_t>(slots));
}

void SyllableTable::restore(std::span<const Syllable> used) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    slots_[i] = i < used.size() ? used[i] : Syllable{};
  }
  selected_ = -1;
}

// ---- the document's syllable operations ----------------------------------------

SyllableRefusal VoiceProject::registerSyllable(float startSeconds, float endSeconds,
                                               std::string_view typedLyric) {
  if (startSeconds == endSeconds) return SyllableRefusal::sameTime;
  std::int32_t startFrame = secondsToFrame(startSeconds);
  std::int32_t endFrame = secondsToFrame(endSeconds);
  if (startFrame == endFrame) return SyllableRefusal::sameFrame;
  const std::int32_t lastFrame = frameCount() - 1;
  if (startFrame > lastFrame || endFrame < 0) return SyllableRefusal::outsideRecording;
  startFrame = std::max(startFrame, 0);
  endFrame = std::min(endFrame, lastFrame);
  // A range that clamps to nothing (it began on the last frame) would make a
  // slot with start >= end.
  if (startFrame >= endFrame) return SyllableRefusal::startsOnLastFrame;

  // The slot holds CP932 bytes: refuse what does not fit rather than cut it.
  const EncodedLyric lyric = encodeLyric(typedLyric);
  if (lyric.refusal != SyllableRefusal::none) return lyric.refusal;
  return syllables_.add(startFrame, endFrame, lyric.cp932);
}

SyllableRefusal VoiceProject::relyricSyllable(std::string_view typedLyric) {
  const std::int32_t selected = syllables_.selected();
  if (selected < 0 || selected >= syllables_.slotCount() || !syllables_[selected].used())
    return SyllableRefusal::none;
  const EncodedLyric lyric = encodeLyric(typedLyric);
  if (lyric.refusal != SyllableRefusal::none) return lyric.refusal;
  Syllable changed = syllables_[selected];
  changed.lyric.fill(0);
  std::copy(lyric.cp932.begin(), lyric.cp932.end(), changed.lyric.begin());
  syllables_.put(static_cast<std::size_t>(selected), changed);
  return SyllableRefusal::none;
}

std::optional<Notice> syllableRefusalNotice(SyllableRefusal refusal) {
  switch (refusal) {
    case SyllableRefusal::notShiftJis:
      return Notice{MessageKind::lyricNotShiftJis, CaptionKind::program, Owner::mainWindow, {}};
    case SyllableRefusal::lyricTooLong:
      return Notice{MessageKind::lyricTooLong, CaptionKind::program, Owner::mainWindow, {}};
    case SyllableRefusal::overlaps:
      return Notice{MessageKind::syllableOverlaps, CaptionKind::tryAgain, Owner::mainWindow, {}};
    case SyllableRefusal::tableFull:
      return Notice{MessageKind::syllableTableFull, CaptionKind::program, Owner::mainWindow, {}};
    case SyllableRefusal::none:
    case SyllableRefusal::sameTime:
    case SyllableRefusal::sameFrame:
    case SyllableRefusal::outsideRecording:
    case SyllableRefusal::startsOnLastFrame:
      break;
  }
  return std::nullopt;
}

void VoiceProject::deleteSyllable() { syllables_.removeSelected(); }

namespace {

bool rangeBefore(const FrameRange& a, const FrameRange& b) {
  return a.start != b.start ? a.start < b.start : a.end < b.end;
}

}  // namespace

void VoiceProject::markProposedSyllables(std::span<const FrameRange> registered) {
  proposedRanges_.insert(proposedRanges_.end(), registered.begin(), registered.end());
  std::sort(proposedRanges_.begin(), proposedRanges_.end(), rangeBefore);
  proposedRanges_.erase(std::unique(proposedRanges_.begin(), proposedRanges_.end()),
                        proposedRanges_.end());
  std::vector<FrameRange> held;
  for (const Syllable& syllable : syllables_) {
    if (isUntouchedProposal(syllable)) held.push_back({syllable.startFrame, syllable.endFrame});
  }
  std::sort(held.begin(), held.end(), rangeBefore);
  held.erase(std::unique(held.begin(), held.end()), held.end());
  proposedRanges_ = std::move(held);
}

bool VoiceProject::isUntouchedProposal(const Syllable& syllable) const {
  return syllable.used() &&
         std::binary_search(proposedRanges_.begin(), proposedRanges_.end(),
                            FrameRange{syllable.startFrame, syllable.endFrame}, rangeBefore);
}

std::optional<SecondsRange> VoiceProject::pickSyllable(float seconds) {
  const std::int32_t slot = syllables_.slotAtFrame(secondsToFrame(seconds));
  if (slot != syllables_.selected() || slot < 0) {
    syllables_.select(slot);
    return std::nullopt;
  }
  return SecondsRange{frameToSeconds(syllables_[slot].startFrame),
                      frameToSeconds(syllables_[slot].endFrame)};
}

void VoiceProject::moveSyllableStart(float seconds) {
  syllables_.moveSelectedStart(secondsToFrame(seconds));
}

void VoiceProject::moveSyllableEnd(float seconds) {
  syllables_.moveSelectedEnd(secondsToFrame(seconds));
}

}  // namespace talvoro
