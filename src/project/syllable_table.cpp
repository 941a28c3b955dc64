// The syllable table: registering the selection as a syllable, deleting the
// selected one, picking one with the mouse and dragging its edges.
//
// Every operation is a linear scan of the 1000 slots in slot order. A slot is
// used when its `start` is 0 or more; registration takes the first slot whose
// `start` is exactly -1. Boundaries are AnalysisFrames; a syllable covers
// `start` .. `end` - 1.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/cp932.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

constexpr int lyricTextBytes = lyricBytes - 1;

bool isUsed(const Syllable& slot) { return slot.start >= 0; }

// True when frame k lies strictly inside a used syllable other than `except`.
bool strictlyInsideAnother(const std::array<Syllable, syllableSlotCount>& syllables, int except,
                           std::int32_t k) {
  for (int i = 0; i < syllableSlotCount; ++i) {
    const Syllable& slot = syllables[i];
    if (i != except && isUsed(slot) && slot.start < k && k < slot.end) return true;
  }
  return false;
}

}  // namespace

void VoiceProject::registerSyllable(float a, float b) {
  if (a == b || host == nullptr) return;
  const std::string typed = host->editText(controlId::lyric);

  std::int32_t c = secondsToFrame(a);
  std::int32_t d = secondsToFrame(b);
  if (c == d) return;
  const std::int32_t lastFrame = frameCount() - 1;
  if (c > lastFrame || d < 0) return;
  c = std::max(c, 0);
  d = std::min(d, lastFrame);
  // A range that clamps to nothing (it began on the last frame) would make a
  // slot with start >= end.
  if (c >= d) return;

  // The slot holds CP932 bytes: refuse what does not fit rather than cut it.
  const std::optional<std::string> lyric = utf8ToCp932(typed);
  if (!lyric) {
    host->messageBox("歌詞にShift-JISで書けない文字があります", "Talvoro", Buttons::ok,
                     Owner::mainWindow);
    return;
  }
  if (lyric->size() > static_cast<std::size_t>(lyricTextBytes)) {
    host->messageBox("歌詞が長すぎます\n\n歌詞はShift-JISで9バイト（全角4文字）までです", "Talvoro",
                     Buttons::ok, Owner::mainWindow);
    return;
  }

  for (const Syllable& slot : syllables) {
    if (!isUsed(slot)) continue;
    if ((slot.start <= c && c < slot.end) || (c <= slot.start && slot.start < d)) {
      host->messageBox("すでにある音節と重なります", "やり直して下さい", Buttons::ok,
                       Owner::mainWindow);
      return;
    }
  }

  for (int i = 0; i < syllableSlotCount; ++i) {
    Syllable& slot = syllables[i];
    if (slot.start != -1) continue;
    slot.start = c;
    slot.end = d;
    slot.lyric.fill(0);
    std::copy(lyric->begin(), lyric->end(), slot.lyric.begin());
    selectedSyllable = i;
    return;
  }
  host->messageBox("音節数が1000を越えました\n\nこれ以上の音節追加は出来ません", "Talvoro",
                   Buttons::ok, Owner::mainWindow);
}

void VoiceProject::deleteSyllable() {
  if (selectedSyllable < 0 || selectedSyllable >= syllableSlotCount) return;
  Syllable& slot = syllables[selectedSyllable];
  slot.start = -1;
  slot.end = 0;
  slot.lyric.fill(0);
  selectedSyllable = -1;
}

bool VoiceProject::pickSyllable(int clientX) {
  const std::int32_t k = secondsToFrame(clientXToSeconds(clientX));
  for (int i = 0; i < syllableSlotCount; ++i) {
    const Syllable& slot = syllables[i];
    if (!isUsed(slot) || k < slot.start || k > slot.end) continue;
    if (i != selectedSyllable) {
      selectedSyllable = i;
      return false;
    }
    sylStart = frameToSeconds(slot.start);
    sylEnd = frameToSeconds(slot.end);
    return true;
  }
  selectedSyllable = -1;
  return false;
}

void VoiceProject::moveSyllableStart(int clientX) {
  if (selectedSyllable < 0 || selectedSyllable >= syllableSlotCount) return;
  Syllable& selected = syllables[selectedSyllable];
  if (!isUsed(selected)) return;
  // A start below frame 0 would mark the slot free and drop the syllable, so
  // a drag past the beginning of the recording stops at frame 0.
  const std::int32_t k = std::max(secondsToFrame(clientXToSeconds(clientX)), 0);
  if (k >= selected.end) return;
  if (strictlyInsideAnother(syllables, selectedSyllable, k)) return;
  selected.start = k;
}

void VoiceProject::moveSyllableEnd(int clientX) {
  if (selectedSyllable < 0 || selectedSyllable >= syllableSlotCount) return;
  Syllable& selected = syllables[selectedSyllable];
  if (!isUsed(selected)) return;
  const std::int32_t k = secondsToFrame(clientXToSeconds(clientX));
  if (k <= selected.start) return;
  if (strictlyInsideAnother(syllables, selectedSyllable, k)) return;
  selected.end = k;
}

}  // namespace talvoro
