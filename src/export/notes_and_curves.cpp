#include "export/notes_and_curves.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "export/tempo.h"
#include "project/voice_project.h"
#include "transcription/syllable_proposals.h"

namespace talvoro {
namespace {

constexpr float curveVoicedAbove = 1.0f;
constexpr float sensitivityMaxStart = 0.0f;
constexpr float sensitivityMinStart = 1000.0f;
constexpr float dynamicsFullScale = 100.0f;

// Frames both tracks hold (Tracks keeps them at the frame count).
std::int32_t readableFrames(const VoiceProject& project) {
  return static_cast<std::int32_t>(project.tracks().f0().size());
}

bool voicedForCurves(float hz) { return hz > curveVoicedAbove && std::isfinite(hz); }

std::string_view lyricOf(const Syllable& syllable) {
  const std::size_t length = strnlen(syllable.lyric.data(), syllable.lyric.size());
  return std::string_view(syllable.lyric.data(), length);
}

std::int32_t segmentSensitivity(const VoiceProject& project, std::int32_t first, std::int32_t end,
                                std::int32_t noteIndex) {
  float largest = sensitivityMaxStart;
  float smallest = sensitivityMinStart;
  bool anyVoiced = false;
  for (std::int32_t f = first; f < end; ++f) {
    const float hz = project.tracks().f0()[static_cast<std::size_t>(f)];
    if (!voicedForCurves(hz)) continue;
    anyVoiced = true;
    largest = std::max(largest, hz);
    smallest = std::min(smallest, hz);
  }
  // Without a voiced frame there is no deviation to cover; the bends are all 0.
  if (!anyVoiced) return 1;
  const float up = semitonesAbove55(largest, invLn2) - static_cast<float>(noteIndex);
  const float down = static_cast<float>(noteIndex) - semitonesAbove55(smallest, invLn2);
  if (down > up) return static_cast<std::int32_t>(down) + 1;
  return static_cast<std::int32_t>(up) + 1;
}

std::int32_t bendValueAt(float hz, std::int32_t noteIndex, std::int32_t sensitivity) {
  if (!voicedForCurves(hz)) return 0;
  const float deviation = semitonesAbove55(hz, invLn2) - static_cast<float>(noteIndex);
  const float units =
      deviation * static_cast<float>(bendUnitsPerRange) / static_cast<float>(sensitivity);
  return VoiceProject::roundNearest(units);
}

std::int32_t dynamicsAt(const VoiceProject& project, float scale, std::int32_t frame) {
  const std::int8_t volume = project.tracks().volume()[static_cast<std::size_t>(frame)];
  // A negative volume (only a damaged project file holds one) counts as silence.
  if (scale == 0.0f || volume <= 0) return 0;
  return static_cast<std::int8_t>(static_cast<float>(volume) * scale);
}

void appendThinned(std::vector<CurvePoint>& points, std::int32_t frame, std::int32_t value,
                   bool segmentStart) {
  if (segmentStart || points.back().value != value) points.push_back({frame, value});
}

// VSQ: an index above 65 takes the previous note's (note_choice.h).
void substituteHighVsqNotes(std::vector<ScoreNote>& notes) {
  std::vector<std::int32_t> indices;
  indices.reserve(notes.size());
  for (const ScoreNote& note : notes) indices.push_back(note.noteIndex);
  substituteHighNotes(indices, highestVsqNoteIndex);
  for (std::size_t i = 0; i < notes.size(); ++i) notes[i].noteIndex = indices[i];
}

std::vector<NoteSegment> walkSegments(const VoiceProject& project,
                                      const std::vector<ScoreNote>& notes) {
  const float scale = dynamicsScale(project);
  std::vector<NoteSegment> segments;
  segments.reserve(notes.size());
  std::int32_t first = 0;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const ScoreNote& note = notes[i];
    NoteSegment segment{first, note.endFrame, i, 0, {}, {}};
    segment.sensitivitySemitones =
        segmentSensitivity(project, first, note.endFrame, note.noteIndex);
    for (std::int32_t f = first; f < note.endFrame; ++f) {
      const float hz = project.tracks().f0()[static_cast<std::size_t>(f)];
      appendThinned(segment.bends, f, bendValueAt(hz, note.noteIndex, segment.sensitivitySemitones),
                    f == first);
      appendThinned(segment.dynamics, f, dynamicsAt(project, scale, f), f == first);
    }
    segments.push_back(std::move(segment));
    first = note.endFrame;
  }
  return segments;
}

}  // namespace

float dynamicsScale(const VoiceProject& project) {
  std::int8_t largest = 0;
  const std::int32_t frames = readableFrames(project);
  for (std::int32_t f = 0; f < frames; ++f) {
    largest = std::max(largest, project.tracks().volume()[static_cast<std::size_t>(f)]);
  }
  if (largest == 0) return 0.0f;
  return dynamicsFullScale / static_cast<float>(largest);
}

std::vector<ScoreNote> collectNotes(const VoiceProject& project) {
  const std::int32_t frames = readableFrames(project);
  std::vector<ScoreNote> notes;
  for (int slot = 0; slot < project.syllables().slotCount(); ++slot) {
    const Syllable& syllable = project.syllables()[static_cast<std::size_t>(slot)];
    if (syllable.startFrame < 0) continue;
    const std::int32_t last = frames - 1;
    const std::int32_t start = std::clamp(syllable.startFrame, 0, std::max(last, 0));
    const std::int32_t end = std::clamp(syllable.endFrame, 0, std::max(last, 0));
    notes.push_back({slot, start, end, lyricOf(syllable), 0});
  }
  // Slot order decides between equal starts.
  std::stable_sort(notes.begin(), notes.end(), [](const ScoreNote& a, const ScoreNote& b) {
    return a.startFrame < b.startFrame;
  });
  std::vector<ScoreNote> regular;
  regular.reserve(notes.size());
  std::int32_t previousEnd = 0;
  for (ScoreNote note : notes) {
    note.startFrame = std::max(note.startFrame, previousEnd);
    if (note.startFrame >= note.endFrame) continue;
    previousEnd = note.endFrame;
    regular.push_back(note);
  }
  return regular;
}

std::array<std::uint8_t, 7> scoreTempoEvent(double quartersPerMinute) {
  const std::uint32_t quarter = microsecondsPerQuarter(quartersPerMinute);
  return {0x00,
          0xFF,
          0x51,
          0x03,
          static_cast<std::uint8_t>(quarter >> 16),
          static_cast<std::uint8_t>(quarter >> 8),
          static_cast<std::uint8_t>(quarter)};
}

std::int32_t secondsTick(const ScoreSettings& settings, double seconds, double quartersPerMinute) {
  // A time before the start (only a damaged frame period gives one) or not a
  // number is taken as the start, so that ticks never run backwards.
  if (!(seconds > 0)) return settings.tickOffset;
  const double ticksPerSecond = ticksPerQuarter * quartersPerMinute / 60.0;
  const double tick = std::round(seconds * ticksPerSecond) + settings.tickOffset;
  constexpr double largest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::min(tick, largest));
}

std::int32_t frameTick(const ScoreSettings& settings, double secondsPerFrame, std::int32_t frame,
                       double quartersPerMinute) {
  return secondsTick(settings, static_cast<double>(frame) * secondsPerFrame, quartersPerMinute);
}

std::vector<ScoreNote> indexedNotes(const VoiceProject& project, const ScoreSettings& settings) {
  std::vector<ScoreNote> notes = collectNotes(project);
  const std::span<const float> f0 = project.tracks().f0();
  std::vector<std::optional<std::int32_t>> votes;
  votes.reserve(notes.size());
  const int steadyHalf = vibratoHalfWindowFrames(project.secondsPerFrame());
  for (const ScoreNote& note : notes) {
    const auto frames = static_cast<std::size_t>(note.endFrame - note.startFrame);
    const std::span<const float> sung =
        f0.subspan(static_cast<std::size_t>(note.startFrame), frames);
    const Syllable& syllable = project.syllables()[static_cast<std::size_t>(note.slot)];
    votes.push_back(project.isUntouchedProposal(syllable)
                        ? steadySemitone(sung, invLn2, settings.histogramBins, steadyHalf)
                        : mostFrequentSemitone(sung, invLn2, settings.histogramBins));
  }
  const std::vector<std::int32_t> indices = pitchUnsungNotes(votes);
  for (std::size_t i = 0; i < notes.size(); ++i) notes[i].noteIndex = indices[i];
  return notes;
}

std::vector<ScoreNote> exportedNotes(const VoiceProject& project, const ScoreSettings& settings) {
  std::vector<ScoreNote> notes = indexedNotes(project, settings);
  if (settings.substituteHighNotes) substituteHighVsqNotes(notes);
  return notes;
}

Score deriveScore(const VoiceProject& project, const ScoreSettings& settings) {
  Score score;
  score.secondsPerFrame = project.secondsPerFrame();
  score.notes = exportedNotes(project, settings);
  score.segments = walkSegments(project, score.notes);
  return score;
}

}  // namespace talvoro
