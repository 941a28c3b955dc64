#include "export/ustx_writer.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "export/notes_and_curves.h"
#include "export/tempo.h"
#include "platform/cp932.h"
#include "project/voice_project.h"

namespace talvoro {
namespace {

constexpr int pitdLimitCents = 1200;
constexpr int dynSilence = -240;
constexpr int dynLoudest = 120;
// The quietest gain written where a note sounds: 20 dB below the typical level.
constexpr int dynQuietestSung = -200;
constexpr int dynPerVolumeStep = 5;

struct UstxNote {
  std::int64_t positionTicks;
  std::int64_t durationTicks;
  int tone;
  std::string lyric;
};

// Points as two parallel lists, xs in ticks and ys in the unit of the curve. Adding through add
// keeps both equally long and xs strictly rising; a point at or before the last one is dropped
// silently.
struct Curve {
  std::vector<std::int64_t> xs;
  std::vector<int> ys;
  void add(std::int64_t x, int y) {
    // Frames closer than the grid share a point: the first one keeps it.
    if (!xs.empty() && x <= xs.back()) return;
    xs.push_back(x);
    ys.push_back(y);
  }
  bool allZero() const {
    return std::all_of(ys.begin(), ys.end(), [](int y) { return y == 0; });
  }
};

std::int64_t floorToGrid(std::int64_t tick) {
  const std::int64_t g = ustxCurveGridTicks;
  // Integer division rounds toward zero, so negative ticks are shifted first to round down. On a
  // grid of 5, tick 3 goes to 0 and tick -3 to -7 / 5 * 5 = -5.
  return (tick >= 0 ? tick : tick - (g - 1)) / g * g;
}
// Rounding up is rounding down mirrored at 0: on a grid of 5, tick 3 becomes -3, then -5, then 5.
std::int64_t ceilToGrid(std::int64_t tick) { return -floorToGrid(-tick); }
// On a grid of 5 the shift is 2, so tick 7 goes to 5 and tick 8 to 10.
std::int64_t nearestGrid(std::int64_t tick) { return floorToGrid(tick + ustxCurveGridTicks / 2); }

// Keeps zero, negative, infinite and NaN values away from the logarithm in centsFromTone; a NaN
// already fails the comparison.
bool voiced(float hz) { return hz > 1.0f && std::isfinite(hz); }

int centsFromTone(float hz, int tone) {
  // 440 Hz is tone 69, or 6900 cents. With tone 69, 440 Hz gives 0 and 880 Hz gives 1200, the
  // upper limit; anything further off is clamped.
  const double cents = 1200.0 * std::log2(static_cast<double>(hz) / 440.0) + 6900.0 - 100.0 * tone;
  return static_cast<int>(
      std::lround(std::clamp(cents, -1.0 * pitdLimitCents, 1.0 * pitdLimitCents)));
}

std::vector<UstxNote> ustxNotes(const Score& score) {
  std::vector<UstxNote> notes;
  notes.reserve(score.notes.size());
  for (const ScoreNote& note : score.notes) {
    const std::int64_t start = frameTick(commonScoreSettings, score, note.startFrame);
    const std::int64_t end = frameTick(commonScoreSettings, score, note.endFrame);
    notes.push_back(
        {start, end - start, note.noteIndex + midiNoteOfIndex0, cp932ToUtf8Lossy(note.lyric)});
  }
  // OpenUtau raises a note shorter than 10 ticks to 10; do it here, as far as
  // the next note allows, so that no note overlaps the next (an overlapping
  // note is not sung).
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (notes[i].durationTicks >= ustxShortestNoteTicks) continue;
    std::int64_t room = ustxShortestNoteTicks;
    if (i + 1 < notes.size())
      room = std::min(room, notes[i + 1].positionTicks - notes[i].positionTicks);
    notes[i].durationTicks = std::max(notes[i].durationTicks, room);
  }
  return notes;
}

// The grid points that fall inside a note, the first and the last.
struct GridSpan {
  std::int64_t first;
  std::int64_t last;
};

// None for a note shorter than the grid.
std::optional<GridSpan> gridInside(const UstxNote& note) {
  const std::int64_t first = ceilToGrid(note.positionTicks);
  const std::int64_t last = floorToGrid(note.positionTicks + note.durationTicks - 1);
  if (first > last) return std::nullopt;
  return GridSpan{first, last};
}

// The pitch-deviation curve drawn frame by frame: each voiced frame's point,
// and before it the points that join it to the curve so far.
class DeviationTrace {
 public:
  // The voiced frame `frame` of note `note`, `cents` off its tone, on grid
  // point `x` (never before the last point: frames come in order).
  void addFrame(std::int32_t frame, std::size_t note, std::int64_t x, int cents) {
    if (!curve_.xs.empty() && x <= curve_.xs.back()) {
      // Below 62.5 BPM two frames can share a grid point: the first keeps
      // it, and the stretch goes on.
      lastFrame_ = frame;
      return;
    }
    joinTo(frame, note, x);
    curve_.add(x, cents);
    lastFrame_ = frame;
    lastNote_ = note;
    lastCents_ = cents;
  }

  // The curve, back to 0 one grid step after its last point.
  Curve finish() && {
    if (!curve_.xs.empty()) curve_.add(curve_.xs.back() + ustxCurveGridTicks, 0);
    return std::move(curve_);
  }

 private:
  // The points between the curve so far and the frame's point at `x`.
  void joinTo(std::int32_t frame, std::size_t note, std::int64_t x) {
    const std::int64_t stepBefore = x - ustxCurveGridTicks;
    if (curve_.xs.empty()) {
      // The curve rises from 0 one grid step before its first point.
      if (stepBefore >= 0) curve_.add(stepBefore, 0);
      return;
    }
    if (frame != lastFrame_ + 1) {
      // A new voiced stretch: back to 0 just after the old one and just
      // before this one.
      const std::int64_t stepAfterLast = curve_.xs.back() + ustxCurveGridTicks;
      if (stepAfterLast < x) curve_.add(stepAfterLast, 0);
      if (stepBefore > curve_.xs.back()) curve_.add(stepBefore, 0);
    } else if (note != lastNote_) {
      // Sung on into the next note: the old deviation held up to the new tone.
      if (stepBefore > curve_.xs.back()) curve_.add(stepBefore, lastCents_);
    }
  }

  Curve curve_;
  std::int32_t lastFrame_ = -2;  // frame of the last point written
  std::size_t lastNote_ = 0;
  int lastCents_ = 0;
};

// The sung pitch as cents from each note's tone, at the voiced frames inside
// the notes, each on the grid point nearest it within its note.
Curve pitchDeviation(const VoiceProject& project, const Score& score,
                     const std::vector<UstxNote>& notes) {
  const std::vector<float>& f0 = project.tracks().f0();
  DeviationTrace trace;
  for (std::size_t i = 0; i < score.notes.size(); ++i) {
    const std::optional<GridSpan> grid = gridInside(notes[i]);
    if (!grid) continue;
    const ScoreNote& note = score.notes[i];
    for (std::int32_t f = note.startFrame; f < note.endFrame; ++f) {
      const float hz = f0[static_cast<std::size_t>(f)];
      if (!voiced(hz)) continue;
      const std::int64_t x = std::clamp(nearestGrid(frameTick(commonScoreSettings, score, f)),
                                        grid->first, grid->last);
      trace.addFrame(f, i, x, centsFromTone(hz, notes[i].tone));
    }
  }
  return std::move(trace).finish();
}

// The typical sung level: the median volume of the voiced frames (of every
// frame with a volume when none is voiced); nothing when all is silent.
std::optional<int> typicalVolume(const VoiceProject& project, std::size_t readable) {
  std::vector<int> voicedVolumes;
  std::vector<int> soundingVolumes;
  for (std::size_t f = 0; f < readable; ++f) {
    const int volume = project.tracks().volume()[f];
    if (volume <= 0) continue;
    soundingVolumes.push_back(volume);
    if (voiced(project.tracks().f0()[f])) voicedVolumes.push_back(volume);
  }
  std::vector<int>& levels = voicedVolumes.empty() ? soundingVolumes : voicedVolumes;
  if (levels.empty()) return std::nullopt;
  const auto middle = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2);
  std::nth_element(levels.begin(), middle, levels.end());
  return *middle;
}

// The volume track as gain, from frame 0 to just past the last note's end.
Curve dynamics(const VoiceProject& project, const Score& score) {
  Curve curve;
  if (score.notes.empty()) return curve;
  // Both tracks hold the frame count (tracks.h).
  const std::size_t readable = project.tracks().volume().size();
  const std::optional<int> typical = typicalVolume(project, readable);
  if (!typical) return curve;
  const auto frames = static_cast<std::int32_t>(
      std::min<std::size_t>(readable, static_cast<std::size_t>(score.notes.back().endFrame) + 2));
  std::vector<int> gains(static_cast<std::size_t>(frames));
  for (std::int32_t f = 0; f < frames; ++f) {
    const int volume = project.tracks().volume()[static_cast<std::size_t>(f)];
    gains[static_cast<std::size_t>(f)] =
        volume <= 0 ? dynSilence
                    : std::clamp(dynPerVolumeStep * (volume - *typical), dynSilence, dynLoudest);
  }
  // Inside a note (and one frame past each edge, which the interpolation
  // reaches) the gain never falls to silence. Before a note the renderer sings
  // its consonant: the frames of the lead-in that no note covers sound at
  // least at the note's own starting level.
  const auto leadInFrames = static_cast<std::int32_t>(
      std::ceil(ustxLeadInSeconds / std::max(score.secondsPerFrame, 1e-6)));
  std::vector<int> written = gains;
  std::vector<bool> covered(static_cast<std::size_t>(frames), false);
  for (const ScoreNote& note : score.notes) {
    for (std::int32_t f = note.startFrame; f < std::min(note.endFrame, frames); ++f) {
      covered[static_cast<std::size_t>(f)] = true;
    }
  }
  for (const ScoreNote& note : score.notes) {
    const int startLevel = std::max(
        gains[static_cast<std::size_t>(std::min(note.startFrame, frames - 1))], dynQuietestSung);
    for (std::int32_t f = std::max(note.startFrame - leadInFrames - 1, 0); f < note.startFrame;
         ++f) {
      if (covered[static_cast<std::size_t>(f)]) continue;
      int& gain = written[static_cast<std::size_t>(f)];
      gain = std::max(gain, startLevel);
    }
  }
  for (const ScoreNote& note : score.notes) {
    for (std::int32_t f = std::max(note.startFrame - 1, 0); f <= note.endFrame && f < frames; ++f) {
      int& gain = written[static_cast<std::size_t>(f)];
      gain = std::max(gain, dynQuietestSung);
    }
  }
  for (std::int32_t f = 0; f < frames; ++f) {
    const int value = written[static_cast<std::size_t>(f)];
    const bool corner = f == 0 || f == frames - 1 ||
                        written[static_cast<std::size_t>(f - 1)] != value ||
                        written[static_cast<std::size_t>(f + 1)] != value;
    if (corner) curve.add(nearestGrid(frameTick(commonScoreSettings, score, f)), value);
  }
  return curve;
}

void emitCurve(YAML::Emitter& out, const char* abbr, const Curve& curve) {
  out << YAML::BeginMap;
  out << YAML::Key << "abbr" << YAML::Value << abbr;
  // Flow applies only to the sequence that follows and puts its numbers in brackets rather than
  // one to a line.
  out << YAML::Key << "xs" << YAML::Value << YAML::Flow << YAML::BeginSeq;
  for (std::int64_t x : curve.xs) out << static_cast<long long>(x);
  out << YAML::EndSeq;
  out << YAML::Key << "ys" << YAML::Value << YAML::Flow << YAML::BeginSeq;
  for (int y : curve.ys) out << y;
  out << YAML::EndSeq;
  out << YAML::EndMap;
}

void emitNote(YAML::Emitter& out, const UstxNote& note) {
  out << YAML::BeginMap;
  out << YAML::Key << "position" << YAML::Value << static_cast<long long>(note.positionTicks);
  out << YAML::Key << "duration" << YAML::Value << static_cast<long long>(note.durationTicks);
  out << YAML::Key << "tone" << YAML::Value << note.tone;
  out << YAML::Key << "lyric" << YAML::Value << note.lyric;
  out << YAML::Key << "pitch" << YAML::Value << YAML::BeginMap;
  out << YAML::Key << "data" << YAML::Value << YAML::BeginSeq;
  for (int x : {0, 40}) {
    out << YAML::Flow << YAML::BeginMap << YAML::Key << "x" << YAML::Value << x << YAML::Key << "y"
        << YAML::Value << 0 << YAML::Key << "shape" << YAML::Value << "io" << YAML::EndMap;
  }
  out << YAML::EndSeq;
  out << YAML::Key << "snap_first" << YAML::Value << false;
  out << YAML::EndMap;
  out << YAML::Key << "vibrato" << YAML::Value << YAML::Flow << YAML::BeginMap;
  const std::pair<const char*, int> vibrato[] = {{"length", 0}, {"period", 175}, {"depth", 25},
                                                 {"in", 10},    {"out", 10},     {"shift", 0},
                                                 {"drift", 0},  {"vol_link", 0}};
  for (const auto& [key, value] : vibrato) out << YAML::Key << key << YAML::Value << value;
  out << YAML::EndMap;
  out << YAML::Key << "tuning" << YAML::Value << 0;
  out << YAML::Key << "phoneme_expressions" << YAML::Value << YAML::Flow << YAML::BeginSeq
      << YAML::EndSeq;
  out << YAML::Key << "phoneme_overrides" << YAML::Value << YAML::Flow << YAML::BeginSeq
      << YAML::EndSeq;
  out << YAML::EndMap;
}

}  // namespace

std::string ustxText(const VoiceProject& project, double bpm) {
  Score score = deriveScore(project, commonScoreSettings);
  score.quartersPerMinute = bpm;
  const std::vector<UstxNote> notes = ustxNotes(score);
  const Curve pitd = pitchDeviation(project, score, notes);
  const Curve dyn = dynamics(project, score);
  std::int64_t end = 0;
  for (const UstxNote& note : notes) end = std::max(end, note.positionTicks + note.durationTicks);

  YAML::Emitter out;
  out.SetOutputCharset(YAML::EmitNonAscii);
  out.SetDoublePrecision(15);
  out << YAML::BeginMap;
  out << YAML::Key << "name" << YAML::Value << scoreTitle(project);
  out << YAML::Key << "comment" << YAML::Value << "";
  out << YAML::Key << "output_dir" << YAML::Value << "Vocal";
  out << YAML::Key << "cache_dir" << YAML::Value << "UCache";
  out << YAML::Key << "ustx_version" << YAML::Value << YAML::DoubleQuoted << "0.6";
  out << YAML::Key << "resolution" << YAML::Value << ticksPerQuarter;
  out << YAML::Key << "bpm" << YAML::Value << bpm;
  out << YAML::Key << "beat_per_bar" << YAML::Value << 4;
  out << YAML::Key << "beat_unit" << YAML::Value << 4;
  out << YAML::Key << "time_signatures" << YAML::Value << YAML::BeginSeq;
  out << YAML::Flow << YAML::BeginMap << YAML::Key << "bar_position" << YAML::Value << 0
      << YAML::Key << "beat_per_bar" << YAML::Value << 4 << YAML::Key << "beat_unit" << YAML::Value
      << 4 << YAML::EndMap;
  out << YAML::EndSeq;
  out << YAML::Key << "tempos" << YAML::Value << YAML::BeginSeq;
  out << YAML::Flow << YAML::BeginMap << YAML::Key << "position" << YAML::Value << 0 << YAML::Key
      << "bpm" << YAML::Value << bpm << YAML::EndMap;
  out << YAML::EndSeq;
  out << YAML::Key << "tracks" << YAML::Value << YAML::BeginSeq;
  out << YAML::BeginMap << YAML::Key << "track_name" << YAML::Value << "Voice" << YAML::EndMap;
  out << YAML::EndSeq;
  out << YAML::Key << "voice_parts" << YAML::Value << YAML::BeginSeq;
  out << YAML::BeginMap;
  out << YAML::Key << "name" << YAML::Value << scoreTitle(project);
  out << YAML::Key << "comment" << YAML::Value << "";
  out << YAML::Key << "track_no" << YAML::Value << 0;
  out << YAML::Key << "position" << YAML::Value << 0;
  out << YAML::Key << "duration" << YAML::Value << static_cast<long long>(end);
  out << YAML::Key << "notes" << YAML::Value << YAML::BeginSeq;
  for (const UstxNote& note : notes) emitNote(out, note);
  out << YAML::EndSeq;
  out << YAML::Key << "curves" << YAML::Value << YAML::BeginSeq;
  if (!pitd.xs.empty() && !pitd.allZero()) emitCurve(out, "pitd", pitd);
  if (!dyn.xs.empty() && !dyn.allZero()) emitCurve(out, "dyn", dyn);
  out << YAML::EndSeq;
  out << YAML::EndMap;
  out << YAML::EndSeq;
  out << YAML::EndMap;
  std::string text = out.c_str();
  text += '\n';
  return text;
}

Outcome exportUstx(const VoiceProject& project, const std::string& path, double bpm) {
  return writeExportText(path, ustxText(project, bpm), MessageKind::ustxNotWritten);
}

}  // namespace talvoro
