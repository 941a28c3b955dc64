#include "cli/f0_table.h"

#include <charconv>
#include <cmath>

namespace talvoro {
namespace {

// Decimals that show every frame's time exactly when the period is a whole
// number of hundredths or thousandths of a second (two at 44.1 kHz); six, a
// fraction of a sample at any rate, when it is not (9.977 ms at 22.05 kHz).
int timeDecimals(double period) {
  for (int decimals = 2; decimals < 6; ++decimals) {
    const double scaled = period * std::pow(10.0, decimals);
    if (std::fabs(scaled - std::round(scaled)) < 1e-9) return decimals;
  }
  return 6;
}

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
  const double period = project.framePeriod();
  const int decimals = timeDecimals(period);
  for (std::int32_t k = 0; k < frames; ++k) {
    const float f0 = static_cast<std::size_t>(k) < project.f0Track.size() ? project.f0Track[k] : 0;
    const bool hasVolume = static_cast<std::size_t>(k) < project.volumeTrack.size();
    const double seconds = k * period;
    char row[160];  // widest row: a float of 39 digits and a few short fields
    char* const end = row + sizeof row;
    char* at = appendFixed(row, end, seconds, decimals);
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
