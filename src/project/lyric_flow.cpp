#include "project/lyric_flow.h"

#include <algorithm>

#include "project/lyric_encoding.h"

namespace talvoro {

LyricFlowResult flowLyrics(SyllableTable& syllables, int startSlot,
                           const std::vector<std::string>& morae) {
  LyricFlowResult result;
  std::vector<std::string> encoded;
  for (const std::string& mora : morae) {
    EncodedLyric lyric = encodeLyric(mora);
    if (lyric.refusal != SyllableRefusal::none) {
      result.refusal = lyric.refusal;
      result.refusedMora = mora;
      return result;
    }
    encoded.push_back(std::move(lyric.cp932));
  }

  std::vector<int> order;
  for (int i = 0; i < syllables.slotCount(); ++i) {
    if (syllables[static_cast<std::size_t>(i)].used()) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return syllables[static_cast<std::size_t>(a)].startFrame <
           syllables[static_cast<std::size_t>(b)].startFrame;
  });
  auto first = std::find(order.begin(), order.end(), startSlot);
  if (first == order.end()) first = order.begin();
  const auto available = static_cast<std::size_t>(order.end() - first);
  const std::size_t placed = std::min(available, encoded.size());
  for (std::size_t i = 0; i < placed; ++i) {
    const auto slot = static_cast<std::size_t>(*(first + static_cast<std::ptrdiff_t>(i)));
    Syllable syllable = syllables[slot];
    syllable.lyric.fill(0);
    std::copy(encoded[i].begin(), encoded[i].end(), syllable.lyric.begin());
    syllables.put(slot, syllable);
  }
  result.placed = static_cast<int>(placed);
  result.leftOver = static_cast<int>(encoded.size() - placed);
  result.missing = static_cast<int>(available - placed);
  return result;
}

}  // namespace talvoro
