#pragma once
// The conditions of the project's own voice generator (tests/support) that
// the quality report always measures: the old test voice (one vowel, glides
// centred on the onset), the widened voice (a vowel per note, glides of
// 50-200 ms starting at the note or centred on it, dips of 0-6 dB at legato
// joins, a slow level wobble on held notes) and the octave check's hard
// cases (breathy and bright sources, wide vibrato, noise, stereo 48 kHz, a
// take sung between 150 and 600 Hz, a high voice). Each is written as a WAV
// file with its known notes and frame truth.

#include <string>
#include <vector>

#include "quality/quality_take.h"
#include "support/sung_line.h"

namespace talvoro::quality {

struct GeneratedCondition {
  std::string name;  // the row's take name: letters, digits and '_'
  testing::SungLineRecipe recipe;
  int channels = 1;  // 2: the line on the left, on the right quieter and a little later
};

// The same list, the same samples, every time.
std::vector<GeneratedCondition> generatedConditions();

// Writes the condition's line as `folder`/NAME.wav (16-bit PCM) with its
// known notes as NAME.notes.csv, and returns the take, its notes and frame
// truth.
QualityTake writeGeneratedTake(const GeneratedCondition& condition, const std::string& folder);

}  // namespace talvoro::quality
