#include "cli/f0_table.h"

#include <cmath>
#include <string>

#include "platform/number_text.h"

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

}  // namespace

std::string formatF0Table(const VoiceProject& project, char separator) {
  const char sep[2] = {separator, '\0'};
  std::string table = std::string("time") + sep + "f0" + sep + "voiced" + sep + "volume\n";
  const std::int32_t frames = project.frameCount();
  const double period = project.framePeriod();
  const int decimals = timeDecimals(period);
  for (std::int32_t k = 0; k < frames; ++k) {
    const float f0 =
        static_cast<std::size_t>(k) < project.tracks.f0().size() ? project.tracks.f0()[k] : 0;
    const bool hasVolume = static_cast<std::size_t>(k) < project.tracks.volume().size();
    const double seconds = k * period;
    table +=
        fixedText(seconds, decimals) + sep + fixedText(f0, 3) + sep + (f0 > 0 ? "1" : "0") + sep;
    if (hasVolume) table += std::to_string(project.tracks.volume()[k]);
    table += '\n';
  }
  return table;
}

}  // namespace talvoro
