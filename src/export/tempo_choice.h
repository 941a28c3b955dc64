#pragma once
// The tempo the user asks the writers for: a number of BPM, or "auto" to find
// it from the note onsets (falling back to 150 BPM when the take has no steady
// beat).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/notes_and_curves.h"
#include "export/tempo.h"
#include "transcription/tempo_search.h"

namespace talvoro {

class VoiceProject;

struct TempoChoice {
  bool automatic = false;
  double bpm = scoreQuartersPerMinute;  // used when not automatic
};

// "auto", or a decimal number of BPM in 20..400 ("96", "177.5"); nothing for
// any other text.
std::optional<TempoChoice> parseTempoChoice(std::string_view text);

struct ResolvedTempo {
  double bpm = scoreQuartersPerMinute;
  std::optional<TempoSearchResult> search;  // set when the choice was automatic
  bool fellBack() const { return search && !search->found; }
};

// The true start times of the project's notes (the regular syllables), in
// time order: what the automatic tempo is found from.
std::vector<double> noteOnsetSeconds(const VoiceProject& project);

ResolvedTempo resolveTempo(const VoiceProject& project, const TempoChoice& choice);

}  // namespace talvoro
