#pragma once
// The tempo the user asks the writers for: a number of BPM, or "auto" to find
// it from the note onsets (falling back to 150 BPM when the take has no steady
// beat).

#include <optional>
#include <string>
#include <string_view>

#include "export/notes_and_curves.h"
#include "export/tempo.h"
#include "export/tempo_search.h"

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

ResolvedTempo resolveTempo(const VoiceProject& project, const TempoChoice& choice);

}  // namespace talvoro
