#pragma once
// The takes of a corpus folder: every NAME.wav that has a NAME.notes.csv
// beside it, in name order. The notes file has a header line naming at least
// the columns onset, offset (seconds) and midi; the lyric of each note is its
// "kana" column, else the vowel the take is sung on: う for a take whose name
// says "ooh", あ for any other. A frame truth NAME.csv ("time,f0": seconds,
// Hz; 0 unvoiced, -1 not scored) is optional; the truth at a time is that of
// the nearest row, not scored beyond half a row's step from every row.

#include <string>
#include <vector>

#include "quality/quality_take.h"

namespace talvoro::quality {

struct CorpusFolder {
  std::vector<QualityTake> takes;
  std::string failure;  // empty, or what could not be read: file and reason
};

CorpusFolder readCorpusFolder(const std::string& folder);

}  // namespace talvoro::quality
