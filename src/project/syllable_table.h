#pragma once
// The syllable table of a document: 1000 slots in slot order (more only in a
// table widened for a long take, which no project file holds) and the
// selected slot. A slot is used when its `start` is 0 or more; registration takes the
// first slot whose `start` is exactly -1. Boundaries are AnalysisFrames; a
// syllable covers `start` .. `end` - 1. Every operation is a linear scan of
// the slots.
//
// Thread affinity: the user-interface thread (or the one thread of a
// command-line document).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/notice.h"

namespace talvoro {

inline constexpr int syllableSlotCount = 1000;
inline constexpr int lyricBytes = 10;  // 9 bytes of CP932 text and a NUL

// One slot of the syllable table; a free slot has start -1.
struct Syllable {
  std::int32_t startFrame = -1;          // first frame
  std::int32_t endFrame = 0;             // frame at which it ends, exclusive
  std::array<char, lyricBytes> lyric{};  // CP932, NUL-terminated

  bool used() const { return startFrame >= 0; }
  bool operator==(const Syllable&) const = default;
};

// Why a range was not registered as a syllable.
enum class SyllableRefusal {
  none,               // registered
  sameTime,           // start and end are the same time
  sameFrame,          // start and end round to the same frame
  outsideRecording,   // the range ends before frame 0 or starts after the last frame
  startsOnLastFrame,  // clamped to the recording, nothing is left
  notShiftJis,        // the lyric has a character CP932 cannot write
  lyricTooLong,       // the lyric needs more than 9 bytes of CP932
  overlaps,           // the range overlaps a registered syllable
  tableFull,          // all 1000 slots are used
};

// The notice the front ends show for a refusal; nothing for the silent ones.
std::optional<Notice> syllableRefusalNotice(SyllableRefusal refusal);

class SyllableTable {
 public:
  // ---- reading -------------------------------------------------------------
  const Syllable& operator[](std::size_t slot) const { return slots_[slot]; }
  const Syllable* begin() const { return slots_.data(); }
  const Syllable* end() const { return slots_.data() + slots_.size(); }
  int usedCount() const;
  // 1000, or what widen() made it.
  int slotCount() const { return static_cast<int>(slots_.size()); }
  // The selected slot, -1 for none.
  std::int32_t selected() const { return selected_; }

  // ---- editing -------------------------------------------------------------
  // Registers firstFrame..endFrame (firstFrame < endFrame) with the CP932 `lyric` (at most
  // 9 bytes) in the first free slot and selects it, unless it overlaps a used
  // syllable or no slot is free.
  SyllableRefusal add(std::int32_t firstFrame, std::int32_t endFrame, std::string_view lyric);
  // Frees the selected slot; none is selected afterwards.
  void removeSelected();
  // Selects `slot`, or none with -1.
  void select(std::int32_t slot) { selected_ = slot; }
  // The used syllable whose range (its end included) holds `frame`, the
  // first in slot order; -1 for none.
  std::int32_t slotAtFrame(std::int32_t frame) const;
  // Moves an edge of the selected syllable to `frame`, unless the syllable
  // would become empty or the edge would land strictly inside another
  // syllable. A start stops at frame 0.
  void moveSelectedStart(std::int32_t frame);
  void moveSelectedEnd(std::int32_t frame);
  // Stores `syllable` in `slot` as it is, the way a project file lays out its
  // table.
  void put(std::size_t slot, const Syllable& syllable) { slots_[slot] = syllable; }
  // The used syllables of a loaded file, contiguous from slot 0; the rest
  // free, none selected.
  void restore(std::span<const Syllable> used);
  // Grows the table to `slots` free slots at the end (never shrinks it): a
  // long take's syllables for the exports that hold any number. A project
  // file and the window keep to syllableSlotCount.
  void widen(int slots);

  // Same slots and same selection.
  bool operator==(const SyllableTable&) const = default;

 private:
  bool insideAnotherThanSelected(std::int32_t frame) const;
  Syllable* selectedSlot();

  std::vector<Syllable> slots_ = std::vector<Syllable>(syllableSlotCount);
  std::int32_t selected_ = -1;
};

}  // namespace talvoro
