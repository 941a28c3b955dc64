#include "cli/f0_table.h"

#include <cstdio>

namespace talvoro {

std::string formatF0Table(const VoiceProject& project, char separator) {
  const char sep[2] = {separator, '\0'};
  std::string table = std::string("time") + sep + "f0" + sep + "voiced" + sep + "volume\n";
  const std::int32_t frames = project.frameCount();
  for (std::int32_t k = 0; k < frames; ++k) {
    const float f0 =
        static_cast<std::size_t>(k) < project.tracks.f0().size() ? project.tracks.f0()[k] : 0;
    const bool hasVolume = static_cast<std::size_t>(k) < project.tracks.volume().size();
    char row[160];  // widest row: a float of 39 digits and a few short fields
    const int length = hasVolume
                           ? std::snprintf(row, sizeof row, "%.2f%s%.3f%s%d%s%d\n", k * 0.01, sep,
                                           f0, sep, f0 > 0 ? 1 : 0, sep, project.tracks.volume()[k])
                           : std::snprintf(row, sizeof row, "%.2f%s%.3f%s%d%s\n", k * 0.01, sep, f0,
                                           sep, f0 > 0 ? 1 : 0, sep);
    if (length > 0 && length < static_cast<int>(sizeof row))
      table.append(row, static_cast<std::size_t>(length));
  }
  return table;
}

}  // namespace talvoro
