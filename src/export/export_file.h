#pragma once
// What both writers share around the file itself: writing the finished bytes
// through a ReplacementFile, and the messages an export can show.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/replacement_file.h"

namespace talvoro {

class VoiceProject;

// Creates `path` with whatever `writeContents` writes. On any failure (the
// file cannot be created, a write or the close fails, the rename fails) shows
// "midファイルを作成できません" / "smf保存" owned by the main window, leaves
// no file of its own behind and returns false.
bool writeExportFile(VoiceProject& project, const std::string& path,
                     const std::function<void(ReplacementFile&)>& writeContents);

// Appends a 32-bit length field of the MIDI file layout, most significant
// byte first.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value);

// The refusal of a score text too long for four-digit chunk numbers.
void reportScoreTextTooLong(VoiceProject& project);

}  // namespace talvoro
