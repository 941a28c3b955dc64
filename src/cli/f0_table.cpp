#include "cli/f0_table.h"

#include <charconv>

namespace talvoro {
namespace {

// std::to_chars writes what printf's "%.Nf" and "%d" write in the C locale,
// without printf's format parsing and locale look-ups on every number.
char* appendFixed(char* out, char* end, double value, int precision) {
  return std::to_chars(out, end, value, std::chars_format::fixed, precision).ptr;
}

char* appendInteger(char* out, char* end, int value) { return std::to_chars(out, end, value).ptr; }

}  // namespace

std::string formatF0Table(const VoiceProject& project, char separator) {
  const char sep[2] = {separator, '\0'};
  std::string table = std::string("time") + sep + "f0" + sep + "voiced" + sep + "volume\n";
  const std::int32_t frames = project.frameCount();
  table.reserve(table.size() + static_cast<std::size_t>(std::max(frames, 0)) * 24);
  for (std::int32_t k = 0; k < frames; ++k) {
    const float f0 = static_cast<std::size_t>(k) < project.f0Track.size() ? project.f0Track[k] : 0;
    const bool hasVolume = static_cast<std::size_t>(k) < project.volumeTrack.size();
    char row[160];  // widest row: a float of 39 digits and a few short fields
    char* const end = row + sizeof row;
    char* at = appendFixed(row, end, k * 0.01, 2);
    *at++ = separator;
    at = appendFixed(at, end, f0, 3);
    *at++ = separator;
    *at++ = f0 > 0 ? '1' : '0';
    *at++ = separator;
    if (hasVolume) at = appendInteger(at, end, project.volumeTrack[k]);
    *at++ = '\n';
    table.append(row, static_cast<std::size_t>(at - row));
  }
  return table;
}

}  // namespace talvoro
