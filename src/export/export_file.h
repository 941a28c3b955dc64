#pragma once
// What both writers share around the file itself: writing the finished bytes
// so that the file appears whole or not at all, and the messages an export can
// show.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

class VoiceProject;

// The failure texts of the two writers.
inline constexpr std::string_view smfFailureText = "midファイルを作成できません";
inline constexpr std::string_view vsqFailureText = "vsqファイルを作成できません";

// Replaces `path` by `bytes`. On any failure (the file cannot be created, a
// write, the flush or the rename fails) shows `failureText` with the caption
// "smf保存" owned by the main window, leaves an existing file as it was and
// returns false.
bool writeExportFile(VoiceProject& project, const std::string& path,
                     std::span<const std::uint8_t> bytes, std::string_view failureText);

// Appends a 32-bit length field of the MIDI file layout, most significant
// byte first.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value);

// The refusal of a score text too long for four-digit chunk numbers.
void reportScoreTextTooLong(VoiceProject& project);

}  // namespace talvoro
