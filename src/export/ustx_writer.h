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
//   dyn      per frame up to just past the last note's end:
//            5 * (volume - typical volume) (0.5 dB per volume step), the
//            typical volume being the median of the voiced frames, so the
//            take sings at OpenUtau's default level; within -240 .. 120, where
//            -240 is silence. Inside a note the gain is at least -200, and
//            the frames of the 150 ms before a note that no note covers
//            (OpenUtau sings the consonant there) are at least at the note's
//            starting gain. Only the
//            corners of the frame values are kept, so the linear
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
// How long before a note's position OpenUtau starts singing its consonant.
inline constexpr double ustxLeadInSeconds = 0.150;

// The whole file as UTF-8 YAML.
std::string ustxText(const VoiceProject& project, double bpm);

Outcome exportUstx(const VoiceProject& project, const std::string& path, double bpm);

}  // namespace talvoro
