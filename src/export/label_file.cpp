#include "export/label_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/cp932.h"

namespace talvoro {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// LF is absent because lines are already cut there. The full-width space is not a blank here and
// stays in a lyric.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Empty fields are kept, so n tabs give n + 1 fields. A missing end time is therefore reported as
// a bad time, not as a wrong field count.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t begin = 0;
  while (true) {
    const std::size_t tab = line.find('\t', begin);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(begin));
      return fields;
    }
    fields.push_back(line.substr(begin, tab - begin));
    begin = tab + 1;
  }
}

// A plain decimal number of seconds ("0.5", "12", "1.25e1"); no sign other
// than a leading minus, no hexadecimal, no "inf" or "nan".
std::optional<double> parseSeconds(std::string_view field) {
  field = trimmed(field);
  if (field.empty()) return std::nullopt;
  // std::from_chars would itself accept "inf" and "nan", hence this filter. A plus passes it for
  // the sake of exponents such as 1e+2; from_chars still refuses a leading one.
  for (char c : field) {
    const bool allowed =
        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+';
    if (!allowed) return std::nullopt;
  }
  double value = 0;
  const char* first = field.data();
  const char* last = field.data() + field.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // The end test catches trailing text: in "1.5.2" the parse stops after 1.5. A value such as
  // 1e999 fails as out of range.
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool hasControlCharacter(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// Checks one label line; on success fills `label`, else returns why not.
std::optional<LabelRefusal> readLabel(std::string_view line, Label& label) {
  const auto refused = [](LabelFault fault) {
    LabelRefusal refusal;
    refusal.fault = fault;
    return refusal;
  };
  const std::vector<std::string_view> fields = splitTabs(line);
  if (fields.size() != 3) {
    LabelRefusal refusal = refused(LabelFault::fieldCount);
    refusal.fieldCount = fields.size();
    return refusal;
  }
  const auto notNumber = [&refused](LabelFault fault, std::string_view field) {
    LabelRefusal refusal = refused(fault);
    refusal.field = std::string(trimmed(field));
    return refusal;
  };
  const std::optional<double> start = parseSeconds(fields[0]);
  if (!start) return notNumber(LabelFault::startNotNumber, fields[0]);
  const std::optional<double> end = parseSeconds(fields[1]);
  if (!end) return notNumber(LabelFault::endNotNumber, fields[1]);
  if (*start < 0) return refused(LabelFault::negativeStart);
  if (*end < *start) return refused(LabelFault::endBeforeStart);
  // Seconds are handed on as single-precision floats.
  if (*end > 1.0e7) return refused(LabelFault::endBeyondAnyRecording);

  const std::string_view lyric = trimmed(fields[2]);
  if (!isWellFormedUtf8(lyric)) return refused(LabelFault::lyricNotUtf8);
  if (hasControlCharacter(lyric)) return refused(LabelFault::lyricControlCharacter);
  label.startSeconds = *start;
  label.endSeconds = *end;
  label.lyric = std::string(lyric);
  return std::nullopt;
}

}  // namespace

LabelFile parseLabelFile(std::string_view bytes) {
  LabelFile file;
  // A file saved as UTF-16 (the "Unicode" of some Windows editors) would
  // otherwise be refused line by line with its NUL bytes in the messages.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    LabelRefusal refusal;
    refusal.line = 1;
    refusal.fault = LabelFault::utf16File;
    file.refusals.push_back(std::move(refusal));
    return file;
  }
  if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark) {
    bytes.remove_prefix(byteOrderMark.size());
  }
  int lineNumber = 0;
  while (!bytes.empty()) {
    ++lineNumber;
    const std::size_t newline = bytes.find('\n');
    std::string_view line = bytes.substr(0, newline);
    bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (trimmed(line).empty()) continue;
    if (line.front() == '\\') continue;  // frequency range of the label above

    Label label;
    label.line = lineNumber;
    if (std::optional<LabelRefusal> refusal = readLabel(line, label)) {
      refusal->line = lineNumber;
      file.refusals.push_back(std::move(*refusal));
    } else {
      file.labels.push_back(std::move(label));
    }
  }
  return file;
}

std::string formatLabelFile(const std::vector<Label>& labels) {
  std::string text;
  for (const Label& label : labels) {
    char times[64];
    // Times are rounded to milliseconds: 1.23456 becomes 1.235.
    std::snprintf(times, sizeof times, "%.3f\t%.3f\t", label.startSeconds, label.endSeconds);
    text += times;
    for (char c : label.lyric) {
      const auto byte = static_cast<unsigned char>(c);
      // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so this never splits one.
      text += (byte < 0x20 || byte == 0x7F) ? '?' : c;
    }
    text += '\n';
  }
  return text;
}

}  // namespace talvoro
