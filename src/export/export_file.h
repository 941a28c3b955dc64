#pragma once
// What the writers share around the file itself: writing the finished bytes
// so that the file appears whole or not at all, and the messages an export
// hands back.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notice.h"

namespace talvoro {

class SmfBuffer;
class VoiceProject;

// The failure texts of the two writers.
inline constexpr std::string_view smfFailureText = "midファイルを作成できません";
inline constexpr std::string_view vsqFailureText = "vsqファイルを作成できません";

// Replaces `path` by `bytes`. On any failure (the file cannot be created, a
// write, the flush or the rename fails) leaves an existing file as it was and
// refuses with `failureText` under the caption "smf保存", owned by the main
// window. A buffer that overflowed adds its warning, as the file is written
// all the same.
Outcome writeExportFile(const SmfBuffer& buffer, const std::string& path,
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
Notice scoreTextTooLongNotice();

}  // namespace talvoro
