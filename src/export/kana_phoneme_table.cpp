#include "export/kana_phoneme_table.h"

#include <cstdlib>
#include <optional>

#include "platform/cp932.h"

namespace talvoro {
namespace {

// One row as written in the source. The views point at string literals, which live as long as the
// process, so phonemes and tail can be handed on without copying the characters.
struct SourceRow {
  std::string_view kanaUtf8;
  std::string_view phonemes;
  std::string_view tail;
};

// Used by the plain and small vowels, and by the fallback row in lookupKana, whose phoneme is a
// vowel as well.
constexpr std::string_view vowelTail = "0,0";
// Used by ん alone. The rows that begin with ん and go on with another kana, such as んが, take
// syllableTail.
constexpr std::string_view nasalTail = "64,0";
// Used by all the remaining rows. That includes を, whose phoneme string is the single vowel "o",
// so the tail cannot be worked out from the phonemes and has to be given for each row.
constexpr std::string_view syllableTail = "64,0,0";

// One line per group of rows. A backslash in a phoneme string is a literal
// backslash (the X-SAMPA "p\").
// clang-format off
constexpr SourceRow sourceRows[] = {
      {"あ", "a", vowelTail}, {"い", "i", vowelTail}, {"う", "M", vowelTail}, {"え", "e", vowelTail}, {"お", "o", vowelTail},
      {"ぁ", "a", vowelTail}, {"ぃ", "i", vowelTail}, {"ぅ", "M", vowelTail}, {"ぇ", "e", vowelTail}, {"ぉ", "o", vowelTail},
      {"か", "k a", syllableTail}, {"き", "k' i", syllableTail}, {"く", "k M", syllableTail}, {"け", "k e", syllableTail}, {"こ", "k o", syllableTail},
      {"さ", "s a", syllableTail}, {"し", "S i", syllableTail}, {"す", "s M", syllableTail}, {"せ", "s e", syllableTail}, {"そ", "s o", syllableTail},
      {"た", "t a", syllableTail}, {"ち", "tS i", syllableTail}, {"つ", "ts M", syllableTail}, {"て", "t e", syllableTail}, {"と", "t o", syllableTail},
      {"な", "n a", syllableTail}, {"に", "J i", syllableTail}, {"ぬ", "n M", syllableTail}, {"ね", "n e", syllableTail}, {"の", "n o", syllableTail},
      {"は", "h a", syllableTail}, {"ひ", "C i", syllableTail}, {"ふ", "p\\ M", syllableTail}, {"へ", "h e", syllableTail}, {"ほ", "h o", syllableTail},
      {"ま", "m a", syllableTail}, {"み", "m' i", syllableTail}, {"む", "m M", syllableTail}, {"め", "m e", syllableTail}, {"も", "m o", syllableTail},
      {"や", "j a", syllableTail}, {"ゆ", "j M", syllableTail}, {"いぇ", "j e", syllableTail}, {"よ", "j o", syllableTail},
      {"ら", "4 a", syllableTail}, {"り", "4' i", syllableTail}, {"る", "4 M", syllableTail}, {"れ", "4 e", syllableTail}, {"ろ", "4 o", syllableTail},
      {"わ", "w a", syllableTail}, {"ゐ", "w i", syllableTail}, {"ゑ", "w e", syllableTail}, {"を", "o", syllableTail},
      {"うぃ", "w i", syllableTail}, {"うぇ", "w e", syllableTail},
      {"ん", "n", nasalTail},
      {"んが", "N a", syllableTail}, {"んぎ", "N i", syllableTail}, {"んぐ", "N M", syllableTail}, {"んげ", "N e", syllableTail}, {"んご", "N o", syllableTail},
      {"んにゃ", "N' a", syllableTail}, {"んにぃ", "N' i", syllableTail}, {"んにゅ", "N' M", syllableTail}, {"んにぇ", "N' e", syllableTail}, {"んにょ", "N' o", syllableTail},
      {"が", "g a", syllableTail}, {"ぎ", "g' i", syllableTail}, {"ぐ", "g M", syllableTail}, {"げ", "g e", syllableTail}, {"ご", "g o", syllableTail},
      {"ざ", "dz a", syllableTail}, {"じ", "dZ i", syllableTail}, {"ず", "dz M", syllableTail}, {"ぜ", "dz e", syllableTail}, {"ぞ", "dz o", syllableTail},
      {"だ", "d a", syllableTail}, {"ぢ", "dZ i", syllableTail}, {"づ", "dz M", syllableTail}, {"で", "d e", syllableTail}, {"ど", "d o", syllableTail},
      {"ば", "b a", syllableTail}, {"び", "b' i", syllableTail}, {"ぶ", "b M", syllableTail}, {"べ", "b e", syllableTail}, {"ぼ", "b o", syllableTail},
      {"ぱ", "p a", syllableTail}, {"ぴ", "p' i", syllableTail}, {"ぷ", "p M", syllableTail}, {"ぺ", "p e", syllableTail}, {"ぽ", "p o", syllableTail},
      {"きゃ", "k' a", syllableTail}, {"きぃ", "k' i", syllableTail}, {"きゅ", "k' M", syllableTail}, {"きぇ", "k' e", syllableTail}, {"きょ", "k' o", syllableTail},
      {"しゃ", "S a", syllableTail}, {"しぃ", "S i", syllableTail}, {"しゅ", "S M", syllableTail}, {"しぇ", "S e", syllableTail}, {"しょ", "S o", syllableTail},
      {"ちゃ", "tS a", syllableTail}, {"ちぃ", "tS i", syllableTail}, {"ちゅ", "tS M", syllableTail}, {"ちぇ", "tS e", syllableTail}, {"ちょ", "tS o", syllableTail},
      {"にゃ", "J a", syllableTail}, {"にぃ", "J i", syllableTail}, {"にゅ", "J M", syllableTail}, {"にぇ", "J e", syllableTail}, {"にょ", "J o", syllableTail},
      {"ひゃ", "C a", syllableTail}, {"ひぃ", "C i", syllableTail}, {"ひゅ", "C M", syllableTail}, {"ひぇ", "C e", syllableTail}, {"ひょ", "C o", syllableTail},
      {"ふゃ", "p\\' a", syllableTail}, {"ふぃ", "p\\' i", syllableTail}, {"ふゅ", "p\\' M", syllableTail}, {"ふぇ", "p\\' e", syllableTail}, {"ふょ", "p\\' o", syllableTail},
      {"みゃ", "m' a", syllableTail}, {"みぃ", "m' i", syllableTail}, {"みゅ", "m' M", syllableTail}, {"みぇ", "m' e", syllableTail}, {"みょ", "m' o", syllableTail},
      {"りゃ", "4' a", syllableTail}, {"りぃ", "4' i", syllableTail}, {"りゅ", "4' M", syllableTail}, {"りぇ", "4' e", syllableTail}, {"りょ", "4' o", syllableTail},
      {"ぎゃ", "g' a", syllableTail}, {"ぎぃ", "g' i", syllableTail}, {"ぎゅ", "g' M", syllableTail}, {"ぎぇ", "g' e", syllableTail}, {"ぎょ", "g' o", syllableTail},
      {"じゃ", "dZ a", syllableTail}, {"じぃ", "dZ i", syllableTail}, {"じゅ", "dZ M", syllableTail}, {"じぇ", "dZ e", syllableTail}, {"じょ", "dZ o", syllableTail},
      {"ぢゃ", "dZ a", syllableTail}, {"ぢぃ", "dZ i", syllableTail}, {"ぢゅ", "dZ M", syllableTail}, {"ぢぇ", "dZ e", syllableTail}, {"ぢょ", "dZ o", syllableTail},
      {"びゃ", "b' a", syllableTail}, {"びぃ", "b' i", syllableTail}, {"びゅ", "b' M", syllableTail}, {"びぇ", "b' e", syllableTail}, {"びょ", "b' o", syllableTail},
      {"ぴゃ", "p' a", syllableTail}, {"ぴぃ", "p' i", syllableTail}, {"ぴゅ", "p' M", syllableTail}, {"ぴぇ", "p' e", syllableTail}, {"ぴょ", "p' o", syllableTail},
      {"ふぁ", "p\\ a", syllableTail}, {"ふぅ", "p\\ M", syllableTail}, {"ふぉ", "p\\ o", syllableTail},
      {"てゃ", "t' a", syllableTail}, {"てぃ", "t' i", syllableTail}, {"てゅ", "t' M", syllableTail}, {"てぇ", "t' e", syllableTail}, {"てょ", "t' o", syllableTail},
      {"でゃ", "d' a", syllableTail}, {"でぃ", "d' i", syllableTail}, {"でゅ", "d' M", syllableTail}, {"でぇ", "d' e", syllableTail}, {"でょ", "d' o", syllableTail},
      {"つぁ", "ts a", syllableTail}, {"つぃ", "ts i", syllableTail}, {"つぇ", "ts e", syllableTail}, {"つぉ", "ts o", syllableTail},
      {"っ", "tS M", syllableTail}, {"すぃ", "s i", syllableTail}, {"ずぃ", "dz i", syllableTail}, {"とぅ", "t M", syllableTail}, {"どぅ", "d M", syllableTail},
};
// clang-format on

std::vector<KanaPhonemeRow> convertRows() {
  // Keeps the order of sourceRows, which the first-match rule of lookupKana relies on should a
  // kana ever be entered twice.
  std::vector<KanaPhonemeRow> rows;
  rows.reserve(std::size(sourceRows));
  for (const SourceRow& source : sourceRows) {
    std::optional<std::string> kana = utf8ToCp932(source.kanaUtf8);
    // Every kana above has a CP932 form; a failure here is a broken build.
    if (!kana) std::abort();
    // Only the kana becomes an owned string, since its bytes differ from the literal. The phonemes
    // and the tail are ASCII, the same in both encodings, and stay views of the literals.
    rows.push_back(KanaPhonemeRow{std::move(*kana), source.phonemes, source.tail});
  }
  return rows;
}

}  // namespace

// The function-local static is built by the first caller, and the language makes threads that
// arrive meanwhile wait until it is complete. The reference stays valid until the program ends, so
// callers may keep it.
const std::vector<KanaPhonemeRow>& kanaPhonemeTable() {
  static const std::vector<KanaPhonemeRow> rows = convertRows();
  return rows;
}

// Whole strings are compared, so the row for き cannot catch きゃ. か arrives as the bytes 82 A9 and
// yields "k a" with tail "64,0,0". Its UTF-8 form E3 81 8B would match nothing and yield "a" with
// "0,0", and so would a lyric of two syllables such as かき.
KanaPhonemeRow lookupKana(std::string_view lyric) {
  for (const KanaPhonemeRow& row : kanaPhonemeTable()) {
    // Returned by value, so a caller may change its row without touching the shared table.
    if (row.kana == lyric) return row;
  }
  // The fallback owns a copy of the lyric, and its views point at constants, so the result
  // outlives the buffer behind `lyric`. Callers get no sign that the lookup missed.
  return KanaPhonemeRow{std::string(lyric), "a", vowelTail};
}

}  // namespace talvoro
