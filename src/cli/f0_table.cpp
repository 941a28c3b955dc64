#include "cli/f0_table.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/number_text.h"

namespace talvoro {
namespace {

// Decimals that show every frame's time exactly when seconds per frame is a whole
// number of hundredths or thousandths of a second (two at 44.1 kHz); six, a
// fraction of a sample at any rate, when it is not (9.977 ms at 22.05 kHz).
int timeDecimals(double secondsPerFrame) {
  for (int decimals = 2; decimals < 6; ++decimals) {
    const double scaled = secondsPerFrame * std::pow(10.0, decimals);
    if (std::fabs(scaled - std::round(scaled)) < 1e-9) return decimals;
  }
  return 6;
}

// The rows are written straight into a buffer: what printf's "%.Nf" and
// "%d" write in the C locale, without a format parse or a string per number.
char* appendInteger(char* out, char* end, int value) { return std::to_chars(out, end, value).ptr; }

// Rows [first, end) of the table.
std::string formatRows(const VoiceProject& project, char separator, std::int32_t first,
                       std::int32_t end) {
  std::string rows;
  rows.reserve(static_cast<std::size_t>(std::max(end - first, 0)) * 24);
  const double secondsPerFrame = project.secondsPerFrame();
  const int decimals = timeDecimals(secondsPerFrame);
  const std::vector<float>& f0Track = project.tracks().f0();
  const std::vector<std::int8_t>& volumeTrack = project.tracks().volume();
  for (std::int32_t k = first; k < end; ++k) {
    const float f0 = f0Track[static_cast<std::size_t>(k)];
    const double seconds = k * secondsPerFrame;
    char row[160];  // widest row: a float of 39 digits and a few short fields
    char* const limit = row + sizeof row;
    char* at = writeFixed(row, limit, seconds, decimals);
    *at++ = separator;
    at = writeFixed(at, limit, f0, 3);
    *at++ = separator;
    *at++ = f0 > 0 ? '1' : '0';
    *at++ = separator;
    at = appendInteger(at, limit, volumeTrack[static_cast<std::size_t>(k)]);
    *at++ = '\n';
    rows.append(row, static_cast<std::size_t>(at - row));
  }
  return rows;
}

}  // namespace

std::string formatF0Table(const VoiceProject& project, char separator, WorkerPool* pool) {
  const char sep[2] = {separator, '\0'};
  std::string table = std::string("time") + sep + "f0" + sep + "voiced" + sep + "volume\n";
  const std::int32_t frames = std::max(project.frameCount(), 0);
  const int parts = pool != nullptr ? pool->threads() : 1;
  const std::int32_t perPart = (frames + parts - 1) / parts;
  std::vector<std::string> rows(static_cast<std::size_t>(parts));
  const auto formatPart = [&](int part) {
    const std::int32_t first = part * perPart;
    rows[static_cast<std::size_t>(part)] =
        formatRows(project, separator, first, std::min(first + perPart, frames));
  };
  if (pool != nullptr) {
    pool->forEach(parts, formatPart);
  } else {
    formatPart(0);
  }
  std::size_t size = table.size();
  for (const std::string& part : rows) size += part.size();
  table.reserve(size);
  for (const std::string& part : rows) table += part;
  return table;
}

}  // namespace talvoro
