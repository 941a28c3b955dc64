#include "export/export_file.h"

#include <filesystem>

#include "export/smf_buffer.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/file_error.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

Notice exportNotice(std::string_view text) {
  return {std::string(text), "smf保存", Owner::mainWindow};
}

// The one write of every export: done, or refused with the notice `failure`
// gives for the system's error number.
template <typename Failure>
Outcome replaceOrRefuse(const std::string& path, std::span<const std::uint8_t> bytes,
                        const Failure& failure) {
  const int error = replaceFileAtomically(path, bytes);
  return error == 0 ? Outcome::success() : Outcome::refused(failure(error));
}

}  // namespace

Outcome writeExportFile(const SmfBuffer& buffer, const std::string& path,
                        std::span<const std::uint8_t> bytes, std::string_view failureText) {
  Outcome outcome = replaceOrRefuse(path, bytes, [&](int error) {
    return exportNotice(std::string(failureText) + ": " + path + " (" + fileErrorText(error) + ")");
  });
  if (buffer.overflowed()) outcome.warnings.push_back(SmfBuffer::overflowNotice());
  return outcome;
}

Outcome writeExportText(const std::string& path, std::string_view text, std::string_view format) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return replaceOrRefuse(path, std::span(bytes, text.size()), [&](int error) {
    std::string failure(format);
    failure += "ファイルを作成できません: ";
    failure += path;
    failure += " (";
    failure += fileErrorText(error);
    failure += ")";
    return Notice{std::move(failure), "Talvoro", Owner::mainWindow};
  });
}

std::string scoreTitle(const VoiceProject& project) {
  const std::string stem = std::filesystem::path(project.recording().path()).stem().string();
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
