#pragma once
// Generated voices for the octave check and how the check does on them: the
// kinds that provoke the tracker's octave errors and the kinds the check must
// leave alone, each tracked with the tracker's defaults (or its own floor),
// checked, and scored against the known F0.

#include <optional>
#include <string>
#include <vector>

#include "support/sung_line.h"
#include "support/synth_voice.h"

namespace talvoro::testing {

struct OctaveVoice {
  std::string name;
  bool provokes = false;  // sung to provoke octave errors (else: must stay untouched)
  VoiceRecipe recipe;
  // When set, the voice sings this line (a vowel per note, jitter) instead
  // of `recipe`.
  std::optional<SungLineRecipe> line;
  double snrDb = 0.0;  // 0: no added noise
  float f0FloorHz = 100.0f;
};

// Every kind of voice, at 22.05 and at 44.1 kHz.
std::vector<OctaveVoice> octaveVoices();

// Frame counts over the judged voiced frames (the tracker voiced, the true F0
// steady over the frame's window). Gross: more than 20 % off the true F0.
// Octave error: within 20 % of twice or half the true F0.
struct OctaveScore {
  int judged = 0;
  int grossBefore = 0;
  int grossAfter = 0;
  int octaveErrorsBefore = 0;
  int octaveErrorsFixed = 0;  // within 20 % of the truth after the check
  int correctBefore = 0;      // within 20 % before the check
  int correctChanged = 0;     // of those, changed by the check
  // The check run on the true F0 itself (a tracker without errors): judged
  // frames and how many of them it changed.
  int truthJudged = 0;
  int truthChanged = 0;
  double trackerSeconds = 0.0;
  double checkSeconds = 0.0;
};

OctaveScore scoreOctaveCheck(const OctaveVoice& voice);

// One line per voice and a total per group, as printed by the quality test.
std::string octaveScoreTable(const std::vector<OctaveVoice>& voices,
                             const std::vector<OctaveScore>& scores);

}  // namespace talvoro::testing
