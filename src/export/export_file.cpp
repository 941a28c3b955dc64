#include "export/export_file.h"

#include <filesystem>

#include "export/smf_buffer.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

// The one write of every export: done, or refused with `failure` naming the
// file and the system's error number.
Outcome replaceOrRefuse(const std::string& path, std::span<const std::uint8_t> bytes,
                        MessageKind failure, CaptionKind caption) {
  const int error = replaceFileAtomically(path, bytes);
  if (error == 0) return Outcome::success();
  return Outcome::refused({failure, caption, Owner::mainWindow, {path, error, {}, {}}});
}

}  // namespace

Outcome writeExportFile(const SmfBuffer& buffer, const std::string& path,
                        std::span<const std::uint8_t> bytes, MessageKind failure) {
  Outcome outcome = replaceOrRefuse(path, bytes, failure, CaptionKind::scoreSave);
  if (buffer.overflowed()) outcome.warnings.push_back(SmfBuffer::overflowNotice());
  return outcome;
}

Outcome writeExportText(const std::string& path, std::string_view text, MessageKind failure) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return replaceOrRefuse(path, std::span(bytes, text.size()), failure, CaptionKind::program);
}

std::string scoreTitle(const VoiceProject& project) {
  const std::string stem = std::filesystem::path(project.recording().path()).stem().string();
  // A file name in another encoding would make the text files invalid UTF-8.
  return stem.empty() || !isWellFormedUtf8(stem) ? std::string("Talvoro") : stem;
}

// The cast keeps the low eight bits of each shift, so 0x00000106 is appended as 00 00 01 06.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

Notice scoreTextTooLongNotice() {
  return {MessageKind::vsqTextTooLong, CaptionKind::scoreSave, Owner::mainWindow, {}};
}

}  // namespace talvoro
