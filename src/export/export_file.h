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

// Every export writes its file in the same way: `path` is replaced by the
// finished bytes. On any failure (the file cannot be created, a write, the
// flush or the rename fails) an existing file is left as it was and the
// export refuses with a notice owned by the main window.

// A VSQ or SMF: refuses under the score-saving caption with `failure`
// (vsqNotWritten or smfNotWritten) naming the file and the system's error. A
// buffer that overflowed adds its warning, as the file is written all the same.
Outcome writeExportFile(const SmfBuffer& buffer, const std::string& path,
                        std::span<const std::uint8_t> bytes, MessageKind failure);

// A text format (USTX, MusicXML, labels): `text` as it is; refuses under the
// program's caption with `failure` (ustxNotWritten and the like) naming the
// file and the system's error.
Outcome writeExportText(const std::string& path, std::string_view text, MessageKind failure);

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
