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

// What the writers that report instead of showing return: whether the file
// was written, and otherwise the text for the user, naming the file and the
// reason ("USTXファイルを作成できません: /path/take.ustx (Permission denied)").
struct ExportResult {
  bool written = false;
  int error = 0;  // the system's error number of the failure
  std::string failure;
};

// "USTXファイルを作成できません: PATH (reason)" for `format` "USTX".
std::string exportFailureText(std::string_view format, const std::string& path, int error);

// Replaces `path` by `bytes` as writeExportFile does, without a message box;
// `format` names the kind of file in the failure text ("USTX").
ExportResult writeExportBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                              std::string_view format);

// The name the text formats give the score: the recording's file name without
// its folder and extension; "Talvoro" without a recording or when the name is
// not UTF-8.
std::string scoreTitle(const VoiceProject& project);

// Appends a 32-bit length field of the MIDI file layout, most significant
// byte first.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value);

// The refusal of a score text too long for four-digit chunk numbers.
void reportScoreTextTooLong(VoiceProject& project);

}  // namespace talvoro
