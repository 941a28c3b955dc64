#pragma once
// The label files that audio editors export: one label a line, three fields
// separated by tabs: start seconds, end seconds, the lyric in UTF-8.
//
//   0.500000<TAB>0.750000<TAB>か
//
// Written with three decimals, read with any number of them.
//
// Blank lines are skipped, and so are the frequency-range lines some editors
// write under a label (they begin with a backslash). A UTF-8 byte-order mark
// and CR-LF line ends are accepted. Every other line either becomes a label or
// is refused with its line number (counted from 1) and the reason.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace talvoro {

struct Label {
  int line = 0;
  double startSeconds = 0;
  double endSeconds = 0;
  std::string lyric;  // UTF-8 without control characters; the registration decides
                      // whether Shift-JIS can hold it
};

// Why a line is not a label; the front end words it.
enum class LabelFault {
  utf16File,              // the file is UTF-16, refused as a whole on line 1
  fieldCount,             // not three tab-separated fields: `fieldCount` of them
  startNotNumber,         // `field` (the start as written, trimmed) is not a number
  endNotNumber,           // `field` (the end as written, trimmed) is not a number
  negativeStart,          // the start lies before 0 s
  endBeforeStart,         // the end lies before the start
  endBeyondAnyRecording,  // the end lies past what a recording can last
  lyricNotUtf8,           // the lyric is not well-formed UTF-8
  lyricControlCharacter,  // the lyric holds a control character
};

struct LabelRefusal {
  int line = 0;
  LabelFault fault = LabelFault::fieldCount;
  std::size_t fieldCount = 0;  // for fieldCount
  std::string field;           // for startNotNumber and endNotNumber
};

struct LabelFile {
  std::vector<Label> labels;           // in file order
  std::vector<LabelRefusal> refusals;  // in file order
};

// Reads a label file from its bytes. Never fails as a whole: a file that holds
// no label yields empty `labels`.
LabelFile parseLabelFile(std::string_view bytes);

// The file for `labels` (their `line` is not used): one line each, the times
// with three decimals, LF line ends. Control characters in a lyric, which
// would break the line, become '?'.
std::string formatLabelFile(const std::vector<Label>& labels);

}  // namespace talvoro
