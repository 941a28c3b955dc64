#pragma once
// Which morae of a line of lyrics can be sung: the synthesizer sings kana
// (its phonemes come from a table of hiragana and katakana), so a mora is
// sung when every character of it is a hiragana, a katakana or the long-vowel
// mark ー. Latin letters, digits and kanji are not: poured in, they would be
// exported as lyrics without phonemes of their own.

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

// Whether the UTF-8 `mora` is made of kana only (an empty one is not).
bool isSungKana(std::string_view mora);

// The morae that are not sung kana, in their order in `morae`.
std::vector<std::string> unsungMorae(const std::vector<std::string>& morae);

// The characters of the UTF-8 `lyric` that are not kana, each once, in the
// order they first appear: what a lyric typed for one syllable cannot sing.
std::vector<std::string> unsungCharacters(std::string_view lyric);

// Those morae for a message, one blank between them: "abc 漢 字".
std::string joinedMorae(const std::vector<std::string>& morae);

}  // namespace talvoro
