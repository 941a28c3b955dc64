#pragma once
// What both writers share around the file itself: writing the finished bytes
// so that the file appears whole or not at all, and the messages an export can
// show.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace talvoro {

class VoiceProject;

// Replaces `path` by `bytes`. On any failure (the file cannot be created, a
// write, the flush or the rename fails) shows "midファイルを作成できません" /
// "smf保存" owned by the main window, leaves an existing file as it was and
// returns false.
bool writeExportFile(VoiceProject& project, const std::string& path,
                     std::span<const std::uint8_t> bytes);

// Appends a 32-bit length field of the MIDI file layout, most significant
// byte first.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value);

// The refusal of a score text too long for four-digit chunk numbers.
void reportScoreTextTooLong(VoiceProject& project);

}  // namespace talvoro
