#pragma once
// Cutting a line of lyrics into morae, and what each mora's start sounds like.
//
// A mora is one kana; a small ゃゅょぁぃぅぇぉゎ joins the kana before it; っ,
// ん and ー stand alone; katakana becomes hiragana; spaces, punctuation and
// line breaks are dropped.

#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

// The morae of a line, UTF-8. A run of ASCII letters and digits ("la") is one
// mora; any other character that is not a kana is one mora by itself.
std::vector<std::string> splitMorae(std::string_view utf8Line);

// How a mora begins, which tells what to look for in the sound where its
// vowel starts.
enum class MoraOnset {
  unvoicedConsonant,  // か さ た は ぱ rows, っ: a voicing gap before the vowel
  voicedConsonant,    // な ま ら わ や rows, ん: a dip in volume, a murmur, before it
  voicedObstruent,    // が ざ だ ば rows, ゔ: a dip, a voice bar, before it
  vowel,              // あ い う え お (and を): a change of vowel
  held,               // ー: the vowel before carried on, only the pitch moves
  unknown,            // ASCII words and other characters
};

// The onset of one mora as splitMorae gives it (its first character decides).
MoraOnset moraOnset(std::string_view mora);

// The onset of each mora of a line.
std::vector<MoraOnset> moraOnsets(const std::vector<std::string>& morae);

}  // namespace talvoro
