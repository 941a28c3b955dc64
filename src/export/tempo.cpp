/*
 * Checks, converts and prints a tempo without keeping state.
 */
#include "export/tempo.h"

#include <cmath>
#include <cstdio>

namespace talvoro {

bool tempoInRange(double bpm) {
  return std::isfinite(bpm) && bpm >= slowestTempoBpm && bpm <= fastestTempoBpm;
}

std::uint32_t microsecondsPerQuarter(double bpm) {
  // A tempo in range gives 150 000 to 3 000 000, which fits the three bytes of the MIDI tempo
  // event.
  return static_cast<std::uint32_t>(std::llround(60'000'000.0 / bpm));
}

std::string tempoText(double bpm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", bpm);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

}  // namespace talvoro
