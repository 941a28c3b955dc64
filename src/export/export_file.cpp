#include "export/export_file.h"

#include <cstring>
#include <filesystem>

#include "export/smf_buffer.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

Notice exportNotice(std::string_view text) {
  return {std::string(text), "smf保存", Owner::mainWindow};
}

}  // namespace

Outcome writeExportFile(const SmfBuffer& buffer, const std::string& path,
                        std::span<const std::uint8_t> bytes, std::string_view failureText) {
  Outcome outcome = replaceFileAtomically(path, bytes) == 0
                        ? Outcome::success()
                        : Outcome::refused(exportNotice(failureText));
  if (buffer.overflowed()) outcome.warnings.push_back(SmfBuffer::overflowNotice());
  return outcome;
}

ExportResult writeExportBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                              std::string_view format) {
  const int error = replaceFileAtomically(path, bytes);
  if (error == 0) return {true, 0, {}};
  return {false, error, exportFailureText(format, path, error)};
}

std::string exportFailureText(std::string_view format, const std::string& path, int error) {
  std::string text(format);
  text += "ファイルを作成できません: ";
  text += path;
  text += " (";
  text += std::strerror(error);
  text += ")";
  return text;
}

std::string scoreTitle(const VoiceProject& project) {
  const std::string stem = std::filesystem::path(project.recordingPart().path()).stem().string();
  // A file name in another encoding would make the text files invalid UTF-8.
  return stem.empty() || !isWellFormedUtf8(stem) ? std::string("Talvoro") : stem;
}

void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

Notice scoreTextTooLongNotice() {
  return exportNotice(
      "スコアが長すぎるため、vsqファイルを作成できません"
      "（テキストイベントが10000個を超えます）");
}

}  // namespace talvoro
