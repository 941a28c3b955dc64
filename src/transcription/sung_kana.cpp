#include "transcription/sung_kana.h"

#include <algorithm>
#include <optional>

#include "platform/cp932.h"

namespace talvoro {
namespace {

// CP932 double-byte codes of the kana: ぁ..ん, ァ..ヶ and ー.
bool isKanaCode(unsigned code) {
  return (code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396) || code == 0x815B;
}

// Bytes of the UTF-8 character that starts with `lead`; a stray byte is one.
std::size_t utf8Length(unsigned char lead) {
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

}  // namespace

bool isSungKana(std::string_view mora) {
  const std::optional<std::string> bytes = utf8ToCp932(mora);
  if (!bytes || bytes->empty() || bytes->size() % 2 != 0) return false;
  for (std::size_t i = 0; i < bytes->size(); i += 2) {
    const unsigned code = (static_cast<unsigned char>((*bytes)[i]) << 8) |
                          static_cast<unsigned char>((*bytes)[i + 1]);
    if (!isKanaCode(code)) return false;
  }
  return true;
}

std::vector<std::string> unsungMorae(const std::vector<std::string>& morae) {
  std::vector<std::string> unsung;
  for (const std::string& mora : morae) {
    if (!isSungKana(mora)) unsung.push_back(mora);
  }
  return unsung;
}

std::vector<std::string> unsungCharacters(std::string_view lyric) {
  std::vector<std::string> unsung;
  for (std::size_t at = 0; at < lyric.size();) {
    const std::size_t length =
        std::min(utf8Length(static_cast<unsigned char>(lyric[at])), lyric.size() - at);
    std::string character(lyric.substr(at, length));
    at += length;
    if (isSungKana(character) ||
        std::find(unsung.begin(), unsung.end(), character) != unsung.end()) {
      continue;
    }
    unsung.push_back(std::move(character));
  }
  return unsung;
}

std::string joinedMorae(const std::vector<std::string>& morae) {
  std::string joined;
  for (const std::string& mora : morae) {
    if (!joined.empty()) joined += ' ';
    joined += mora;
  }
  return joined;
}

}  // namespace talvoro
