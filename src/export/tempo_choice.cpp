#include "export/tempo_choice.h"

#include <charconv>
#include <cmath>

#include "project/voice_project.h"

namespace talvoro {

std::optional<TempoChoice> parseTempoChoice(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text == "auto") return TempoChoice{true, scoreQuartersPerMinute};
  if (text.empty()) return std::nullopt;
  // Letting only digits and points through keeps out signs, exponents and words such as "inf",
  // which from_chars would accept.
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
  }
  double bpm = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bpm);
  // The end check refuses leftovers: "1.2.3" stops after "1.2".
  if (error != std::errc() || end != text.data() + text.size() || !tempoInRange(bpm)) {
    return std::nullopt;
  }
  return TempoChoice{false, bpm};
}

std::vector<double> noteOnsetSeconds(const VoiceProject& project) {
  std::vector<double> onsets;
  for (const ScoreNote& note : collectNotes(project)) {
    onsets.push_back(project.secondsPerFrame() * note.startFrame);
  }
  return onsets;
}

ResolvedTempo resolveTempo(const VoiceProject& project, const TempoChoice& choice) {
  ResolvedTempo resolved;
  if (!choice.automatic) {
    resolved.bpm = choice.bpm;
    return resolved;
  }
  resolved.search = findTempo(noteOnsetSeconds(project));
  // The search result is kept even when its tempo is not used, so that fellBack() can tell.
  resolved.bpm = resolved.search->found ? resolved.search->bpm : scoreQuartersPerMinute;
  return resolved;
}

}  // namespace talvoro
