#include "transcription/morae.h"

namespace talvoro {
namespace {

// Decodes one UTF-8 character at `at`, advancing it; invalid bytes give
// U+FFFD and advance by one.
char32_t decodeNext(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return U'\uFFFD';
  }
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return U'\uFFFD';
    }
    value = (value << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return value;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Katakana ァ..ン become their hiragana. ヴ, ヵ and ヶ stay: their hiragana
// forms cannot be written in CP932.
char32_t toHiragana(char32_t c) { return c >= U'ァ' && c <= U'ン' ? c - 0x60 : c; }

bool isJoiningSmallKana(char32_t c) {
  return c == U'ゃ' || c == U'ゅ' || c == U'ょ' || c == U'ぁ' || c == U'ぃ' || c == U'ぅ' ||
         c == U'ぇ' || c == U'ぉ' || c == U'ゎ';
}

bool isKana(char32_t c) { return (c >= U'ぁ' && c <= U'ゖ') || (c >= U'ァ' && c <= U'ヺ'); }

bool isAsciiWordCharacter(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Spaces, line breaks, control characters and punctuation of ASCII, of CJK
// and of the full-width forms, and the middle dot: none of them is sung.
bool isIgnored(char32_t c) {
  if (c <= 0x20 || c == 0x7F || c == U'\uFFFD') return true;
  if (c < 0x80) return !isAsciiWordCharacter(c);
  if (c >= 0x2000 && c <= 0x206F) return true;  // general punctuation and spaces
  if (c >= 0x3000 && c <= 0x303F) return true;  // CJK symbols and punctuation
  if (c == U'・') return true;
  if (c >= 0xFF01 && c <= 0xFF0F) return true;
  if (c >= 0xFF1A && c <= 0xFF20) return true;
  if (c >= 0xFF3B && c <= 0xFF40) return true;
  if (c >= 0xFF5B && c <= 0xFF65) return true;
  return false;
}

}  // namespace

std::vector<std::string> splitMorae(std::string_view utf8Line) {
  std::vector<std::string> morae;
  bool lastJoinable = false;  // the last mora is a kana a small kana may join
  bool inWord = false;        // the last mora is a run of ASCII letters
  for (std::size_t at = 0; at < utf8Line.size();) {
    const char32_t c = toHiragana(decodeNext(utf8Line, at));
    if (isIgnored(c)) {
      lastJoinable = inWord = false;
      continue;
    }
    if (isAsciiWordCharacter(c)) {
      if (!inWord) morae.emplace_back();
      morae.back() += static_cast<char>(c);
      inWord = true;
      lastJoinable = false;
      continue;
    }
    inWord = false;
    if (isJoiningSmallKana(c) && lastJoinable) {
      appendUtf8(morae.back(), c);
      lastJoinable = false;
      continue;
    }
    morae.emplace_back();
    appendUtf8(morae.back(), c);
    lastJoinable = isKana(c) && c != U'っ' && c != U'ん' && !isJoiningSmallKana(c);
  }
  return morae;
}

MoraOnset moraOnset(std::string_view mora) {
  if (mora.empty()) return MoraOnset::unknown;
  std::size_t at = 0;
  const char32_t c = toHiragana(decodeNext(mora, at));
  const std::u32string_view unvoiced = U"かきくけこさしすせそたちつてとはひふへほぱぴぷぺぽっゕゖ";
  const std::u32string_view voiced = U"なにぬねのまみむめもらりるれろわゐゑやゆよん";
  const std::u32string_view obstruents = U"がぎぐげござじずぜぞだぢづでどばびぶべぼゔ";
  const std::u32string_view vowels = U"あいうえおをぁぃぅぇぉ";
  if (unvoiced.find(c) != std::u32string_view::npos) return MoraOnset::unvoicedConsonant;
  if (voiced.find(c) != std::u32string_view::npos) return MoraOnset::voicedConsonant;
  if (obstruents.find(c) != std::u32string_view::npos || c == U'ヴ')
    return MoraOnset::voicedObstruent;
  if (vowels.find(c) != std::u32string_view::npos) return MoraOnset::vowel;
  if (c == U'ー') return MoraOnset::held;
  return MoraOnset::unknown;
}

std::vector<MoraOnset> moraOnsets(const std::vector<std::string>& morae) {
  std::vector<MoraOnset> onsets;
  onsets.reserve(morae.size());
  for (const std::string& mora : morae) onsets.push_back(moraOnset(mora));
  return onsets;
}

}  // namespace talvoro
