#include "export/export_file.h"

#include "export/smf_buffer.h"
#include "platform/atomic_file.h"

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
