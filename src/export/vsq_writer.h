#pragma once
// The synthesizer score export: a Standard MIDI File of format 1 with a
// "Master Track" (the tempo asked for, 150 quarter notes per minute unless told
// otherwise, and 4/4) and a "Voice1"
// track carrying the score text, an INI-like list of sections and key=value
// lines, cut into 119-byte chunks sent as text events "DM:%04d:" + chunk.
// Ticks start 7680 (four bars) into the sequence: a frame's tick is 7680 plus
// the tick nearest to its true time (7680 + 12 * frame at 0.01 s a frame and
// 150 BPM).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <string_view>
#include <vector>
#include "platform/notice.h"

#include "export/notes_and_curves.h"
#include "export/smf_buffer.h"

namespace talvoro {

class VoiceProject;

// The chunk numbers have four digits: at most 10000 chunks of 119 bytes.
inline constexpr std::size_t vsqChunkBytes = 119;
inline constexpr std::size_t vsqLargestChunkCount = 10000;
inline constexpr std::size_t vsqLargestTextBytes = vsqChunkBytes * vsqLargestChunkCount;

// Appends every line of the score text for `score` (derived with the VSQ
// settings) to `buffer`. Stops early once the text is longer than
// vsqLargestTextBytes, which the writer then refuses.
void appendVsqScoreText(const VoiceProject& project, const Score& score, SmfBuffer& buffer);

// The "Voice1" track chunk ("MTrk", length, events) for a score text; nothing
// when the text needs more than 10000 chunks.
std::optional<std::vector<std::uint8_t>> vsqVoiceTrack(std::span<const std::uint8_t> text);

// Whether the score text of `project` fits the 10000 text events, so that
// exportVsq would write it (a long take's may not).
bool vsqHoldsScore(const VoiceProject& project, double quartersPerMinute = scoreQuartersPerMinute);

// Derives the score with the VSQ settings and writes it to `path`. Failures
// come back in the outcome, which is done when the file was written.
Outcome exportVsq(const VoiceProject& project, const std::string& path,
                  double quartersPerMinute = scoreQuartersPerMinute);

}  // namespace talvoro
