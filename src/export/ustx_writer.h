#pragma once
// The OpenUtau project export (USTX, YAML written with yaml-cpp): one track,
// one voice part at tick 0 with one note per regular syllable, and the sung
// pitch and the volume as the part's curves.
//
//   note     position/duration: the ticks of its frames' true times at the
//            tempo; tone: the SMF writer's note number; lyric: the hiragana;
//            pitch points flat (y 0, snap_first false) and vibrato off, so the
//            base pitch is exactly tone * 100 cents
//   pitd     per voiced frame inside a note (F0 above 1 Hz):
//            round(1200 log2(F0 / 440) + 6900 - tone * 100), clamped to ±1200,
//            at the frame's tick snapped to the 5-tick grid OpenUtau samples
//            on; each voiced stretch is closed by a 0 just outside it, and
//            where the sung line runs on into the next note the last value
//            is held until just before the new tone takes over
//   dyn      per frame up to the last note's end: 5 * (volume - largest
//            volume) (0.5 dB per volume step, the loudest frame at 0 dB as the
//            SMF expression has it at 100), clamped at -240 (silence); only
//            the corners of the frame values are kept, so the linear
//            interpolation between points reproduces every frame
//
// The file names version "0.6", which every release since the variable-tempo
// one opens.

#include <string>

#include "export/export_file.h"

namespace talvoro {

class VoiceProject;

inline constexpr int ustxCurveGridTicks = 5;
inline constexpr int ustxShortestNoteTicks = 10;

// The whole file as UTF-8 YAML. Writes each used syllable's `note` field as
// the SMF export does.
std::string ustxText(VoiceProject& project, double bpm);

Outcome exportUstx(VoiceProject& project, const std::string& path, double bpm);

}  // namespace talvoro
