#include "transcription/syllable_proposals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "transcription/lyric_alignment.h"
#include "transcription/sound_cues.h"

namespace talvoro {
namespace {

constexpr double centsPerOctave = 1200.0;
// Boundaries at an unvoiced gap are never merged before one inside a run.
constexpr double gapStrength = 1.0e6;

bool voiced(float hz) { return hz > 0.0f && std::isfinite(hz); }

double usablePeriod(double secondsPerFrame) {
  return secondsPerFrame > 0.0 && std::isfinite(secondsPerFrame) ? secondsPerFrame : 0.01;
}

// A time in whole frames, at least one.
int framesOf(double seconds, double secondsPerFrame) {
  return std::max(1, static_cast<int>(std::lround(seconds / usablePeriod(secondsPerFrame))));
}

double centsAbove55(float hz) { return centsPerOctave * std::log2(static_cast<double>(hz) / 55.0); }

// The settings in frames of the tracks' period.
struct FrameSettings {
  int gap;
  int unvoicedConsonant;
  int shortest;
  int hold;
  int flatHold;
  int plateau;
  int vibratoHalf;  // half the averaging window
  int drift;
  int jitterHalf;
  int octaveReturn;
  int dipLength;
  int dipReach;
  int wobbleNear;
  int wobbleFar;
  int vowelAhead;
  int vowelBack;
  int vowelOnsetFrames = 4;  // the vowel's level is read over its first 40 ms
  int vowelBefore;
  int changeBack;
  int changeAhead;
  double changeDecibels;
  double changeContrast;
  double consonantDip;
  double glidingCents;
  double wobbleFactor;
  double vowelRise;
  double vowelSteepness;
  double step;
  double spread;
  double flatSpread;
  double octaveTolerance;
  double dipUnits;
  int murmurSearch;
  int shortestMurmur;
  double settledChange;
  double murmurRise;
  double vowelAboveMurmur;
  double heardMurmurBelowVowel;
  int vowelReach;
  int pause;
  double repeatDip;
  double stepContrast;
  double consonantDipUnits;
  double repeatContrast;
  double noiseShare;
  double noiseFullBelow;
  double noiseHeardBelow;
  int murmurEndSearch;
  double murmurBandDip;
  double murmurPitch;
  double murmurBegun;
  double quietRun;
  // The change noise alone adds to every frame's, as far as it colours the
  // voice's envelope; set once the signal is measured.
  double changeNoise = 0.0;

  void hearNoise(const NoiseFloor& noise) {
    const double fade = (noiseHeardBelow - noise.belowVoice) / (noiseHeardBelow - noiseFullBelow);
    changeNoise = noiseShare * noise.change * std::clamp(fade, 0.0, 1.0);
  }

  // The change a peak must reach to stand out of `usual`, the median change
  // around it: the contrast over what the voice itself changes, the noise's
  // share taken out of the median in quadrature.
  double standOut(double usual) const {
    return changeContrast * std::sqrt(std::max(0.0, usual * usual - changeNoise * changeNoise));
  }

  FrameSettings(const ProposalSettings& s, double secondsPerFrame) {
    const auto frames = [secondsPerFrame](double seconds) {
      return framesOf(seconds, secondsPerFrame);
    };
    gap = std::max(1, s.unvoicedGapFrames);
    unvoicedConsonant = frames(s.unvoicedConsonantSeconds);
    shortest = frames(s.shortestNoteSeconds);
    hold = frames(s.levelHoldSeconds);
    flatHold = frames(s.flatNoteSeconds);
    plateau = frames(s.plateauSeconds);
    vibratoHalf = vibratoHalfWindowFrames(secondsPerFrame, s);
    drift = frames(s.driftWindowSeconds);
    jitterHalf = std::max(0, s.jitterMedianFrames / 2);
    octaveReturn = frames(s.octaveReturnSeconds);
    dipLength = frames(s.volumeDipSeconds);
    dipReach = frames(s.volumeDipReachSeconds);
    wobbleNear = frames(s.wobbleNearSeconds);
    wobbleFar = std::max(wobbleNear, frames(s.wobbleFarSeconds));
    vowelAhead = frames(s.vowelSearchSeconds);
    vowelBack = frames(s.vowelSearchBackSeconds);
    wobbleFactor = s.dipOverWobble;
    vowelRise = s.vowelDipDecibels;
    vowelSteepness = s.vowelSteepestRiseDecibels;
    consonantDip = s.consonantDipDecibels;
    glidingCents = s.glidingCents;
    changeBack = frames(s.vowelChangeBackSeconds);
    changeAhead = frames(s.vowelChangeAheadSeconds);
    changeDecibels = s.vowelChangeDecibels;
    changeContrast = s.vowelChangeContrast;
    vowelBefore = frames(s.vowelBeforeSeconds);
    step = s.levelStepCents;
    spread = s.levelSpreadCents;
    flatSpread = s.flatSpreadCents;
    octaveTolerance = s.octaveToleranceCents;
    dipUnits = s.volumeDipDecibels * s.volumeUnitsPerDecibel;
    murmurSearch = frames(s.murmurSearchSeconds);
    shortestMurmur = frames(s.shortestMurmurSeconds);
    settledChange = s.settledChangeDecibels;
    murmurRise = s.murmurRiseDecibels;
    vowelAboveMurmur = s.vowelAboveMurmurDecibels;
    heardMurmurBelowVowel = s.heardMurmurBelowVowelDecibels;
    vowelReach = frames(s.vowelReachSeconds);
    pause = frames(s.pauseSeconds);
    repeatDip = s.heardRepeatDipDecibels;
    stepContrast = s.heardRepeatStepContrast;
    consonantDipUnits = s.consonantDipDecibels * s.volumeUnitsPerDecibel;
    repeatContrast = s.shallowRepeatChangeContrast;
    noiseShare = s.noiseShareOfChange;
    noiseFullBelow = s.noiseFullBelowVoiceDecibels;
    noiseHeardBelow = std::max(s.noiseHeardBelowVoiceDecibels, noiseFullBelow + 1.0);
    murmurEndSearch = frames(s.murmurEndSearchSeconds);
    murmurBandDip = s.murmurBandDipDecibels;
    murmurPitch = s.murmurPitchCents;
    quietRun = s.quietRunDecibels;
    murmurBegun = s.murmurBegunPart;
  }
};

// A proposal under construction, with how clearly it is parted from the one
// before it (in multiples of the threshold that found the boundary).
struct Piece {
  FrameRange range;
  double strengthBefore = gapStrength;
  // Parted from the one before only by a volume dip on one pitch.
  bool repeatBefore = false;
};

// Voiced runs of `within`, bridging gaps shorter than `gap` frames, without
// the runs shorter than `shortest` frames.
std::vector<FrameRange> voicedRuns(std::span<const float> f0, FrameRange within,
                                   const FrameSettings& f) {
  std::vector<FrameRange> runs;
  std::int32_t k = within.start;
  while (k < within.end) {
    while (k < within.end && !voiced(f0[static_cast<std::size_t>(k)])) ++k;
    if (k >= within.end) break;
    const std::int32_t start = k;
    std::int32_t lastVoiced = k;
    ++k;
    while (k < within.end) {
      if (voiced(f0[static_cast<std::size_t>(k)])) {
        lastVoiced = k++;
        continue;
      }
      std::int32_t gapEnd = k;
      while (gapEnd < within.end && !voiced(f0[static_cast<std::size_t>(gapEnd)])) ++gapEnd;
      if (gapEnd - k >= f.gap || gapEnd >= within.end) break;
      k = gapEnd;
    }
    k = std::max(k, lastVoiced + 1);
    if (lastVoiced + 1 - start >= f.shortest) runs.push_back({start, lastVoiced + 1});
  }
  return runs;
}

// The run's pitch in cents above 55 Hz; bridged unvoiced frames hold the
// value before them.
std::vector<double> runContour(std::span<const float> f0, FrameRange run) {
  std::vector<double> cents(static_cast<std::size_t>(run.end - run.start));
  double held = centsAbove55(f0[static_cast<std::size_t>(run.start)]);
  for (std::size_t i = 0; i < cents.size(); ++i) {
    const float hz = f0[static_cast<std::size_t>(run.start) + i];
    if (voiced(hz)) held = centsAbove55(hz);
    cents[i] = held;
  }
  return cents;
}

bool isOctaveJump(double jump, double tolerance) {
  return std::fabs(std::fabs(jump) - centsPerOctave) <= tolerance;
}

// Folds the tracker's short octave errors back: a jump of an octave that
// jumps back within `octaveReturn` frames, or that lies that close to either
// end of the run, moves the frames in between by the octave.
void foldOctaveErrors(std::vector<double>& x, const FrameSettings& f) {
  const std::size_t n = x.size();
  const auto reach = static_cast<std::size_t>(f.octaveReturn);
  for (std::size_t i = 1; i < n; ++i) {
    const double jump = x[i] - x[i - 1];
    if (!isOctaveJump(jump, f.octaveTolerance)) continue;
    const double octave = jump > 0.0 ? centsPerOctave : -centsPerOctave;
    std::size_t back = i + 1;
    while (back < n && back <= i + reach && !isOctaveJump(x[back] - x[back - 1], f.octaveTolerance))
      ++back;
    if (back < n && back <= i + reach && (x[back] - x[back - 1]) * octave < 0.0) {
      for (std::size_t m = i; m < back; ++m) x[m] -= octave;
      i = back;
    } else if (n - i <= reach) {
      for (std::size_t m = i; m < n; ++m) x[m] -= octave;
      return;
    } else if (i <= reach) {
      for (std::size_t m = 0; m < i; ++m) x[m] += octave;
    }
  }
}

// Running median over 2 * half + 1 values, the window cut at the ends.
std::vector<double> runningMedian(const std::vector<double>& x, int half) {
  if (half <= 0) return x;
  std::vector<double> out(x.size());
  std::vector<double> window;
  const auto n = static_cast<std::ptrdiff_t>(x.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, i - half);
    const std::ptrdiff_t to = std::min<std::ptrdiff_t>(n, i + half + 1);
    window.assign(x.begin() + from, x.begin() + to);
    const auto middle = window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2);
    std::nth_element(window.begin(), middle, window.end());
    out[static_cast<std::size_t>(i)] = *middle;
  }
  return out;
}

// Sums for the mean of any span of a contour.
class PrefixMean {
 public:
  explicit PrefixMean(const std::vector<double>& x) : sums_(x.size() + 1, 0.0) {
    for (std::size_t i = 0; i < x.size(); ++i) sums_[i + 1] = sums_[i] + x[i];
  }
  // Mean of x[from .. to - 1]; from < to.
  double mean(std::ptrdiff_t from, std::ptrdiff_t to) const {
    return (sums_[static_cast<std::size_t>(to)] - sums_[static_cast<std::size_t>(from)]) /
           static_cast<double>(to - from);
  }

 private:
  std::vector<double> sums_;
};

// Centred running mean over 2 * half + 1 values, the window cut at the ends.
std::vector<double> runningMean(const std::vector<double>& x, int half) {
  const PrefixMean sums(x);
  const auto n = static_cast<std::ptrdiff_t>(x.size());
  std::vector<double> out(x.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    out[static_cast<std::size_t>(i)] =
        sums.mean(std::max<std::ptrdiff_t>(0, i - half), std::min<std::ptrdiff_t>(n, i + half + 1));
  }
  return out;
}

// The volume around one frame of a run. Volume frame j is measured over a
// window centred one frame later, at the start of frame j + 1: frame i of
// the run reads volume frame i - 1, so that a dip lies where it is heard.
class RunVolume {
 public:
  RunVolume(std::span<const std::int8_t> volume, FrameRange run)
      : volume_(volume), first_(run.start), size_(run.end - run.start) {
    values_.reserve(static_cast<std::size_t>(size_));
    for (std::ptrdiff_t i = 0; i < size_; ++i) values_.push_back(at(i));
  }

  int at(std::ptrdiff_t i) const {
    const std::ptrdiff_t j = std::max<std::ptrdiff_t>(first_ + i - volumeFrameLag, 0);
    return volume_[static_cast<std::size_t>(j)];
  }
  std::ptrdiff_t size() const { return size_; }

  // How far (volume units) frame i lies below the louder parts on both sides
  // within `reach` frames; 0 when it is not below both.
  double depth(std::ptrdiff_t i, int reach) const {
    int left = std::numeric_limits<int>::min();
    int right = std::numeric_limits<int>::min();
    for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - reach); j < i; ++j)
      left = std::max(left, at(j));
    for (std::ptrdiff_t j = i + 1; j <= std::min(size() - 1, i + reach); ++j)
      right = std::max(right, at(j));
    const int sides = std::min(left, right);
    return sides == std::numeric_limits<int>::min() ? 0.0 : std::max(0, sides - at(i));
  }

  // A clear dip at i: a local minimum at least `units` below both sides, that
  // far below them for `length` frames or more, and one the voice comes out
  // of: the level rises that much above it again within the time a voiced
  // consonant's vowel takes to set in. A quieter vowel held between louder
  // notes is no dip, however much louder they are.
  bool clearDip(std::ptrdiff_t i, const FrameSettings& f) const {
    if (i <= 0 || i >= size() - 1 || at(i) > at(i - 1) || at(i) > at(i + 1)) return false;
    const double d = depth(i, f.dipReach);
    if (d < f.dipUnits) return false;
    const double floor = at(i) + d - f.dipUnits;
    std::ptrdiff_t from = i;
    std::ptrdiff_t to = i;
    while (from > 0 && at(from - 1) <= floor) --from;
    while (to < size() - 1 && at(to + 1) <= floor) ++to;
    if (to - from + 1 < f.dipLength) return false;
    return loudest(i + 1, i + 1 + f.vowelBack) >= at(i) + f.dipUnits;
  }

  // A clear dip that is deeper than the level wobbles anyway around it: the
  // mark of a new syllable, where a sustained sample's slow wobble is not one.
  bool repeatDip(std::ptrdiff_t i, const FrameSettings& f) const {
    return clearDip(i, f) && depth(i, f.dipReach) >=
                                 f.wobbleFactor * dipWobble(values_, i, f.wobbleNear, f.wobbleFar);
  }

  // The loudest volume of [from, to); the lowest int when empty.
  int loudest(std::ptrdiff_t from, std::ptrdiff_t to) const {
    int best = std::numeric_limits<int>::min();
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(from, 0); i < std::min(to, size()); ++i)
      best = std::max(best, at(i));
    return best;
  }

  // The quietest frame of [from, to), the first of equals; -1 when empty.
  std::ptrdiff_t quietest(std::ptrdiff_t from, std::ptrdiff_t to) const {
    std::ptrdiff_t best = -1;
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(from, 0); i < std::min(to, size()); ++i)
      if (best < 0 || at(i) < at(best)) best = i;
    return best;
  }

 private:
  static constexpr std::ptrdiff_t volumeFrameLag = 1;
  std::span<const std::int8_t> volume_;
  std::ptrdiff_t first_;
  std::ptrdiff_t size_;
  std::vector<double> values_;  // at(i) for every frame of the run
};

struct Boundary {
  std::ptrdiff_t at;  // first frame of the later piece, relative to the run
  double strength;
  bool repeat = false;  // a volume dip on one pitch
};

// Where the change from level `from` to level `to` happens: where `level`
// crosses their midpoint (or at `near`, when given), moved to the nearest
// crossing of the contour itself, or to a clear volume dip around it.
std::ptrdiff_t placeBoundary(const std::vector<double>& level, const std::vector<double>& contour,
                             const RunVolume& volume, std::ptrdiff_t lo, std::ptrdiff_t hi,
                             double from, double to, const FrameSettings& f,
                             std::ptrdiff_t near = -1) {
  const double middle = 0.5 * (from + to);
  const double direction = to > from ? 1.0 : -1.0;
  const auto past = [&](double value) { return (value - middle) * direction >= 0.0; };
  std::ptrdiff_t crossing = near >= 0 ? near : hi;
  for (std::ptrdiff_t i = lo; i <= hi && near < 0; ++i) {
    if (past(level[static_cast<std::size_t>(i)])) {
      crossing = i;
      break;
    }
  }
  std::ptrdiff_t best = crossing;
  std::ptrdiff_t bestDistance = std::numeric_limits<std::ptrdiff_t>::max();
  for (std::ptrdiff_t i = std::max(lo, crossing - f.vibratoHalf);
       i <= std::min(hi, crossing + f.vibratoHalf); ++i) {
    if (i < 1) continue;
    if (past(contour[static_cast<std::size_t>(i)]) &&
        !past(contour[static_cast<std::size_t>(i - 1)]) && std::abs(i - crossing) < bestDistance) {
      best = i;
      bestDistance = std::abs(i - crossing);
    }
  }
  const std::ptrdiff_t quiet = volume.quietest(std::max(lo, best - f.vibratoHalf / 2),
                                               std::min(hi, best + f.vibratoHalf / 2) + 1);
  if (quiet >= 0 && volume.clearDip(quiet, f)) best = quiet;
  return best;
}

// One way of reading a level off the run: a contour, the spread it may move
// by while a level is held on it, and running sums for its means.
struct LevelReading {
  const std::vector<double>& contour;
  double spread;
  PrefixMean sums;
  LevelReading(const std::vector<double>& x, double allowedSpread)
      : contour(x), spread(allowedSpread), sums(x) {}

  // True when the `hold` frames ending at k move less than the spread.
  bool steady(std::ptrdiff_t k, int hold) const {
    const auto from = contour.begin() + (k - hold + 1);
    const auto [low, high] = std::minmax_element(from, contour.begin() + k + 1);
    return *high - *low < spread;
  }
};

// Follows the pitch level sung along one run, frame by frame, on two readings:
// the vibrato-averaged contour (any note), and the contour itself where it is
// flat (a note without vibrato, whose steps the averaging would smear: fast
// notes). The current level follows the reading it was found on over the
// recent past; a new level starts once a reading has stayed `step` away from
// it, on one side, for `hold` frames and moved less than the reading's spread
// during them (a glide still under way is not yet a level).
class LevelFollower {
 public:
  LevelFollower(const std::vector<double>& averaged, const std::vector<double>& contour,
                const RunVolume& volume, const FrameSettings& f)
      : averaged_(averaged),
        contour_(contour),
        volume_(volume),
        f_(f),
        readings_{{contour, f.flatSpread}, {averaged, f.spread}},
        followed_(readings_[0].steady(f.hold - 1, f.hold) ? &readings_[0] : &readings_[1]),
        current_(followed_->sums.mean(0, f.hold)) {}

  // Reads frame k (in order from 0); the boundary before a new level that
  // frame k confirms, if any.
  std::optional<Boundary> read(std::ptrdiff_t k) {
    if (takeUpFlatReading(k)) return std::nullopt;
    const std::ptrdiff_t learned = learnedFrom();
    if (k < learned) {
      current_ = followed_->sums.mean(settled_, k + 1);
      return std::nullopt;
    }
    const std::optional<Boundary> boundary = newLevel(k);
    if (!boundary && !awayOnFollowed(k)) followDrift(k, learned);
    return boundary;
  }

 private:
  bool followingAveraged() const { return followed_ == &readings_[1]; }

  // A level found on the averaged contour that turns out flat is followed on
  // the contour itself from then on: the averaging smears the steps of fast
  // notes, and had caught this level on its way. True when it switched.
  bool takeUpFlatReading(std::ptrdiff_t k) {
    const LevelReading& flat = readings_[0];
    if (!followingAveraged() || k - f_.flatHold + 1 < settled_ || !flat.steady(k, f_.flatHold))
      return false;
    const double level = flat.sums.mean(k - f_.flatHold + 1, k + 1);
    if (std::fabs(level - current_) >= f_.step) return false;
    followed_ = &flat;
    settled_ = k - f_.flatHold + 1;
    current_ = level;
    departure_[0] = departure_[1] = -1;
    return true;
  }

  // A level read off the averaged contour is known well only once it has
  // been followed for a whole averaging window: a wide vibrato's crest still
  // weighs on a shorter mean.
  std::ptrdiff_t learnedFrom() const {
    return followingAveraged() ? settled_ + 2 * f_.vibratoHalf : settled_;
  }

  bool awayOnFollowed(std::ptrdiff_t k) const {
    return std::fabs(followed_->contour[static_cast<std::size_t>(k)] - current_) >= f_.step;
  }

  // Notes on each reading how long it has stayed away from the current level,
  // and starts a new level on the first one that has held it long enough.
  std::optional<Boundary> newLevel(std::ptrdiff_t k) {
    for (int r = 0; r < 2; ++r) {
      const LevelReading& reading = readings_[r];
      const double away = reading.contour[static_cast<std::size_t>(k)] - current_;
      if (std::fabs(away) < f_.step) {
        departure_[r] = -1;
        continue;
      }
      const double thisSide = away > 0.0 ? 1.0 : -1.0;
      if (departure_[r] < 0 || thisSide != side_[r]) {
        departure_[r] = k;
        side_[r] = thisSide;
      }
      if (k - departure_[r] + 1 < f_.hold || !reading.steady(k, f_.hold)) continue;
      // A level on the contour itself counts only where the averaged contour
      // has moved to that side too: the crest of a slow, wide vibrato is
      // flat for a while, but averages out.
      if (r == 0 && (averaged_[static_cast<std::size_t>(k)] - current_) * thisSide < f_.step)
        continue;
      return startLevel(k, r);
    }
    return std::nullopt;
  }

  // Reading r has held a new level up to frame k: the boundary lies where
  // the change happened, and that level is followed from then on.
  Boundary startLevel(std::ptrdiff_t k, int r) {
    const LevelReading& reading = readings_[r];
    const double next = reading.sums.mean(k - f_.hold + 1, k + 1);
    const std::ptrdiff_t lo = std::max(segmentStart_ + 1, departure_[r] - 2 * f_.vibratoHalf);
    const std::ptrdiff_t at =
        placeBoundary(reading.contour, contour_, volume_, lo, k, current_, next, f_);
    const Boundary boundary{at, std::fabs(next - current_) / f_.step};
    segmentStart_ = at;
    followed_ = &reading;
    // The averaged contour still carries the previous level for half a
    // window after the boundary.
    settled_ =
        r == 1 ? std::min(k, std::max(k - f_.hold + 1, at + f_.vibratoHalf)) : k - f_.hold + 1;
    current_ = next;
    departure_[0] = departure_[1] = -1;
    return boundary;
  }

  // The current level follows drift. The latest frames are left out: they
  // may be the start of a change, which must not drag the level along.
  void followDrift(std::ptrdiff_t k, std::ptrdiff_t learned) {
    const std::ptrdiff_t to = std::clamp(k - f_.hold + 1, learned + 1, k + 1);
    current_ = followed_->sums.mean(std::max(settled_, k - f_.drift + 1), to);
  }

  const std::vector<double>& averaged_;
  const std::vector<double>& contour_;
  const RunVolume& volume_;
  const FrameSettings& f_;
  const LevelReading readings_[2];  // the contour itself, then the averaged one
  const LevelReading* followed_;
  std::ptrdiff_t segmentStart_ = 0;
  std::ptrdiff_t settled_ = 0;  // frames from here on tell the current level
  double current_;
  std::ptrdiff_t departure_[2] = {-1, -1};  // where each reading left the level
  double side_[2] = {0.0, 0.0};             // to which side
};

// Boundaries between pitch levels inside one run (LevelFollower).
std::vector<Boundary> levelBoundaries(const std::vector<double>& averaged,
                                      const std::vector<double>& contour, const RunVolume& volume,
                                      const FrameSettings& f) {
  std::vector<Boundary> boundaries;
  const auto n = static_cast<std::ptrdiff_t>(contour.size());
  if (n < 2 * f.hold) return boundaries;
  LevelFollower follower(averaged, contour, volume, f);
  for (std::ptrdiff_t k = 0; k < n; ++k)
    if (const std::optional<Boundary> b = follower.read(k)) boundaries.push_back(*b);
  return boundaries;
}

// The median of x[from .. to - 1], the span kept at least one frame wide.
double medianOf(const std::vector<double>& x, std::ptrdiff_t from, std::ptrdiff_t to) {
  if (to <= from) to = from + 1;
  std::vector<double> part(x.begin() + from, x.begin() + to);
  const auto middle = part.begin() + static_cast<std::ptrdiff_t>(part.size() / 2);
  std::nth_element(part.begin(), middle, part.end());
  return *middle;
}

// Moves each boundary to where the contour crosses the middle between the
// levels the two notes settle on (their medians away from the change): while
// the run was read, the new level was known only as far as it had got.
void settleBoundaries(std::vector<Boundary>& boundaries, const std::vector<double>& contour,
                      const RunVolume& volume, const FrameSettings& f) {
  const auto n = static_cast<std::ptrdiff_t>(contour.size());
  for (std::size_t i = 0; i < boundaries.size();) {
    const std::ptrdiff_t before = i == 0 ? 0 : boundaries[i - 1].at;
    const std::ptrdiff_t after = i + 1 == boundaries.size() ? n : boundaries[i + 1].at;
    const std::ptrdiff_t at = boundaries[i].at;
    const auto inner = [&](std::ptrdiff_t from, std::ptrdiff_t to) {
      const std::ptrdiff_t margin = std::min<std::ptrdiff_t>(f.vibratoHalf, (to - from) / 4);
      return medianOf(contour, from + margin, to - margin);
    };
    const double earlier = inner(before, at);
    const double later = inner(at, after);
    // Two notes that settle on one level were one note read too early.
    if (std::fabs(later - earlier) < f.step) {
      boundaries.erase(boundaries.begin() + static_cast<std::ptrdiff_t>(i));
      if (i > 0) --i;
      continue;
    }
    const std::ptrdiff_t lo = std::max(before + 1, at - 2 * f.vibratoHalf);
    const std::ptrdiff_t hi = std::min(after - 1, at + 2 * f.vibratoHalf);
    if (lo <= hi) {
      boundaries[i].at = placeBoundary(contour, contour, volume, lo, hi, earlier, later, f, at);
    }
    ++i;
  }
}

struct Plateau {
  std::ptrdiff_t start;
  std::ptrdiff_t end;  // exclusive
  double level;
};

// Stretches of at least `plateau` frames over which the contour stays within
// the flat spread: notes sung without vibrato. A slow, wide vibrato's crest is
// flat for less.
std::vector<Plateau> plateausOf(const std::vector<double>& contour, const FrameSettings& f) {
  std::vector<Plateau> plateaus;
  const auto n = static_cast<std::ptrdiff_t>(contour.size());
  for (std::ptrdiff_t i = 0; i < n;) {
    double low = contour[static_cast<std::size_t>(i)];
    double high = low;
    std::ptrdiff_t j = i + 1;
    for (; j < n; ++j) {
      const double x = contour[static_cast<std::size_t>(j)];
      if (std::max(high, x) - std::min(low, x) >= f.flatSpread) break;
      low = std::min(low, x);
      high = std::max(high, x);
    }
    if (j - i < f.plateau) {
      ++i;
      continue;
    }
    double sum = 0.0;
    for (std::ptrdiff_t k = i; k < j; ++k) sum += contour[static_cast<std::size_t>(k)];
    plateaus.push_back({i, j, sum / static_cast<double>(j - i)});
    i = j;
  }
  return plateaus;
}

// Two flat notes next to each other whose levels differ by a step are two
// notes, even where the averaged reading saw one (the steps of fast notes).
void addPlateauBoundaries(std::vector<Boundary>& boundaries, const std::vector<double>& contour,
                          const RunVolume& volume, const FrameSettings& f) {
  const std::vector<Plateau> plateaus = plateausOf(contour, f);
  for (std::size_t i = 1; i < plateaus.size(); ++i) {
    const Plateau& earlier = plateaus[i - 1];
    const Plateau& later = plateaus[i];
    if (std::fabs(later.level - earlier.level) < f.step) continue;
    const bool parted = std::any_of(boundaries.begin(), boundaries.end(), [&](const Boundary& b) {
      return b.at >= earlier.end - f.hold && b.at <= later.start + f.hold;
    });
    if (parted) continue;
    const std::ptrdiff_t at = placeBoundary(contour, contour, volume, earlier.end - 1, later.start,
                                            earlier.level, later.level, f);
    boundaries.push_back({at, std::fabs(later.level - earlier.level) / f.step});
  }
  std::sort(boundaries.begin(), boundaries.end(),
            [](const Boundary& a, const Boundary& b) { return a.at < b.at; });
}

// Boundaries at clear volume dips between `from` and `to` (a legato repeat on
// one pitch), each piece at least `shortest` frames long.
void addDipBoundaries(std::vector<Boundary>& boundaries, const RunVolume& volume,
                      std::ptrdiff_t from, std::ptrdiff_t to, const FrameSettings& f) {
  std::ptrdiff_t last = from;
  for (std::ptrdiff_t i = from + f.shortest; i <= to - f.shortest; ++i) {
    if (i - last < f.shortest || !volume.repeatDip(i, f)) continue;
    boundaries.push_back({i, volume.depth(i, f.dipReach) / f.dipUnits, true});
    last = i;
  }
}

// The run's pitch as the levels are judged on it: octave errors folded back,
// jitter removed.
std::vector<double> cleanContour(std::span<const float> f0, FrameRange run,
                                 const FrameSettings& f) {
  std::vector<double> contour = runContour(f0, run);
  foldOctaveErrors(contour, f);
  return runningMedian(contour, f.jitterHalf);
}

// The boundaries where the pitch settles on a new level, in time order.
std::vector<Boundary> pitchBoundaries(const std::vector<double>& contour, const RunVolume& volume,
                                      const FrameSettings& f) {
  const std::vector<double> level = runningMean(contour, f.vibratoHalf);
  std::vector<Boundary> pitch = levelBoundaries(level, contour, volume, f);
  settleBoundaries(pitch, contour, volume, f);
  addPlateauBoundaries(pitch, contour, volume, f);
  return pitch;
}

// The pitch boundaries with the repeats on one pitch between them.
std::vector<Boundary> withRepeatBoundaries(const std::vector<Boundary>& pitch,
                                           const RunVolume& volume, const FrameSettings& f) {
  std::vector<Boundary> all;
  std::ptrdiff_t from = 0;
  for (const Boundary& b : pitch) {
    addDipBoundaries(all, volume, from, b.at, f);
    all.push_back(b);
    from = b.at;
  }
  addDipBoundaries(all, volume, from, volume.size(), f);
  return all;
}

// The pieces of a run of `length` frames that the boundaries part, relative
// to the run.
std::vector<Piece> piecesBetween(const std::vector<Boundary>& boundaries, std::ptrdiff_t length) {
  std::vector<Piece> pieces;
  std::ptrdiff_t start = 0;
  double strength = gapStrength;
  bool repeat = false;
  for (const Boundary& b : boundaries) {
    pieces.push_back(
        {{static_cast<std::int32_t>(start), static_cast<std::int32_t>(b.at)}, strength, repeat});
    start = b.at;
    strength = b.strength;
    repeat = b.repeat;
  }
  pieces.push_back(
      {{static_cast<std::int32_t>(start), static_cast<std::int32_t>(length)}, strength, repeat});
  return pieces;
}

// The median level of a piece of the run.
double levelOf(const std::vector<double>& contour, const FrameRange& range) {
  return medianOf(contour, range.start, range.end);
}

// Joins the pieces that are no notes of their own. One shorter than a note
// joins the neighbour it is parted from least clearly. One between long
// notes, shorter than an averaging window and without a flat stretch, is a
// vibrato swing read as a note at a change: it joins the neighbour whose
// level it is nearer.
void joinShortPiecesAndSwings(std::vector<Piece>& pieces, const std::vector<double>& contour,
                              const FrameSettings& f) {
  const std::vector<Plateau> plateaus = plateausOf(contour, f);
  const auto swing = [&](const FrameRange& range) {
    if (range.end - range.start >= 2 * f.vibratoHalf) return false;
    return std::none_of(plateaus.begin(), plateaus.end(), [&](const Plateau& p) {
      return std::min<std::ptrdiff_t>(p.end, range.end) -
                 std::max<std::ptrdiff_t>(p.start, range.start) >=
             f.hold;
    });
  };
  const auto longPiece = [&](std::size_t j) {
    return pieces[j].range.end - pieces[j].range.start >= 2 * f.vibratoHalf;
  };
  for (std::size_t i = 0; i < pieces.size() && pieces.size() > 1;) {
    const bool tooShort = pieces[i].range.end - pieces[i].range.start < f.shortest;
    const bool amongLongNotes =
        (i == 0 || longPiece(i - 1)) && (i + 1 == pieces.size() || longPiece(i + 1));
    if (!tooShort && !(amongLongNotes && swing(pieces[i].range))) {
      ++i;
      continue;
    }
    bool intoPrevious = i + 1 == pieces.size();
    if (i > 0 && !intoPrevious) {
      if (tooShort) {
        intoPrevious = pieces[i].strengthBefore <= pieces[i + 1].strengthBefore;
      } else {
        const double here = levelOf(contour, pieces[i].range);
        intoPrevious = std::fabs(levelOf(contour, pieces[i - 1].range) - here) <=
                       std::fabs(levelOf(contour, pieces[i + 1].range) - here);
      }
    }
    if (intoPrevious) {
      pieces[i - 1].range.end = pieces[i].range.end;
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
      i = i > 0 ? i - 1 : 0;
    } else {
      pieces[i + 1].range.start = pieces[i].range.start;
      pieces[i + 1].strengthBefore = pieces[i].strengthBefore;
      pieces[i + 1].repeatBefore = pieces[i].repeatBefore;
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// Two pieces that end up on one pitch with no dip between them were one note
// whose level was read on its way (a long glide): the earlier one's pitch is
// the one it arrives at, over its later half.
void joinPiecesOnOnePitch(std::vector<Piece>& pieces, const std::vector<double>& contour,
                          const RunVolume& volume, const FrameSettings& f) {
  for (std::size_t i = 1; i < pieces.size();) {
    const FrameRange& earlier = pieces[i - 1].range;
    const FrameRange& later = pieces[i].range;
    const double arrived = medianOf(contour, (earlier.start + earlier.end) / 2, earlier.end);
    const std::ptrdiff_t quiet =
        volume.quietest(later.start - f.vowelBack, later.start + f.vibratoHalf / 2 + 1);
    const bool dip = quiet >= 0 && volume.clearDip(quiet, f);
    if (dip || std::fabs(levelOf(contour, later) - arrived) >= f.step) {
      ++i;
      continue;
    }
    pieces[i - 1].range.end = later.end;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Cuts one voiced run into pieces: at the pitch's new levels and at the
// repeats between them, then joins what is no note of its own.
void cutRun(std::span<const float> f0, std::span<const std::int8_t> volumeTrack, FrameRange run,
            const FrameSettings& f, std::vector<Piece>& pieces) {
  const std::vector<double> contour = cleanContour(f0, run, f);
  const RunVolume volume(volumeTrack, run);
  const std::vector<Boundary> boundaries =
      withRepeatBoundaries(pitchBoundaries(contour, volume, f), volume, f);
  std::vector<Piece> local = piecesBetween(boundaries, volume.size());
  joinShortPiecesAndSwings(local, contour, f);
  joinPiecesOnOnePitch(local, contour, volume, f);
  for (Piece& piece : local) {
    piece.range.start += run.start;
    piece.range.end += run.start;
    pieces.push_back(piece);
  }
}

// Merges across the weakest boundaries, or splits the longest pieces at their
// quietest frame, until there are `target` pieces; false when that is not
// possible.
bool matchCount(std::vector<Piece>& pieces, int target, std::span<const std::int8_t> volume,
                const FrameSettings& f) {
  if (target < 1) return pieces.empty() && target == 0;
  while (static_cast<int>(pieces.size()) > target) {
    std::size_t weakest = 1;
    for (std::size_t i = 2; i < pieces.size(); ++i)
      if (pieces[i].strengthBefore < pieces[weakest].strengthBefore) weakest = i;
    pieces[weakest - 1].range.end = pieces[weakest].range.end;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(weakest));
  }
  while (static_cast<int>(pieces.size()) < target && !pieces.empty()) {
    std::size_t longest = 0;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      const auto length = [&](std::size_t j) {
        return pieces[j].range.end - pieces[j].range.start;
      };
      if (length(i) > length(longest)) longest = i;
    }
    const FrameRange range = pieces[longest].range;
    if (range.end - range.start < 2 * f.shortest) return false;
    const RunVolume whole(volume, {0, static_cast<std::int32_t>(volume.size())});
    const std::ptrdiff_t at = whole.quietest(range.start + f.shortest, range.end - f.shortest + 1);
    Piece later{{static_cast<std::int32_t>(at), range.end},
                whole.depth(at, f.dipReach) / f.dipUnits};
    pieces[longest].range.end = static_cast<std::int32_t>(at);
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(longest) + 1, later);
  }
  return static_cast<int>(pieces.size()) == target;
}

// Moves each boundary between two pieces that touch to where the later vowel
// starts: the steepest rise of the signal's level from a little before the
// boundary to a little into the later piece, when that rise is steep and ends
// a dip (the level before the boundary and at the start of the vowel both
// stand clearly above the lowest point between them): the end of a voiced
// consonant. A boundary at the start of a voiced run stays at the voicing
// onset, and one without such a dip (a melisma, vibrato) where the pitch put it.
// How deep the dip is that a rise of the signal's level at frame `k` ends,
// looking back to `lo` for its lowest point and from `from` on for the level
// before it (dB); 0 when the rise is not steep, or when the pitch still
// climbs through it: then the voice's harmonics move into a formant, no
// vowel follows a consonant.
double dipEndingAt(std::ptrdiff_t k, std::ptrdiff_t lo, std::ptrdiff_t from,
                   std::span<const float> levels, std::span<const float> rise,
                   std::span<const float> f0, const FrameSettings& f) {
  const auto frames = static_cast<std::ptrdiff_t>(levels.size());
  if (rise[static_cast<std::size_t>(k)] < f.vowelSteepness) return 0.0;
  const float lowest = *std::min_element(levels.begin() + lo, levels.begin() + k + 1);
  const std::ptrdiff_t beforeFrom = std::max<std::ptrdiff_t>(from, lo - f.vowelBefore);
  const float before = *std::max_element(levels.begin() + beforeFrom, levels.begin() + lo + 1);
  const std::ptrdiff_t vowelEnd = std::min(frames, k + f.vowelOnsetFrames);
  double after = 0.0;
  for (std::ptrdiff_t j = k; j < vowelEnd; ++j) after += levels[static_cast<std::size_t>(j)];
  after /= static_cast<double>(vowelEnd - k);
  const std::ptrdiff_t a = std::max<std::ptrdiff_t>(0, k - 2);
  const std::ptrdiff_t b =
      std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(f0.size()) - 1, k + 2);
  const float fa = f0[static_cast<std::size_t>(a)];
  const float fb = f0[static_cast<std::size_t>(b)];
  if (voiced(fa) && voiced(fb) && std::fabs(centsPerOctave * std::log2(fb / fa)) > f.glidingCents)
    return 0.0;
  return std::max(0.0, std::min<double>(before, after) - lowest);
}

// Where the boundary at `at` between `earlier` and `later` moves to by the
// end of a voiced consonant's dip (the steepest rise near it, when it ends a
// dip), with the dip's depth; -1 when there is none.
std::ptrdiff_t endOfConsonantDip(const FrameRange& earlier, const FrameRange& later,
                                 std::ptrdiff_t at, std::span<const float> levels,
                                 std::span<const float> rise, std::span<const float> f0,
                                 const FrameSettings& f, double& depth) {
  const auto frames = static_cast<std::ptrdiff_t>(levels.size());
  const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(
      {at - f.vowelBack, static_cast<std::ptrdiff_t>(earlier.start) + f.shortest, 1});
  const std::ptrdiff_t hi = std::min<std::ptrdiff_t>(
      {at + f.vowelAhead, static_cast<std::ptrdiff_t>(later.end) - f.shortest, frames - 1});
  if (hi <= lo) return -1;
  std::ptrdiff_t steepest = lo;
  for (std::ptrdiff_t k = lo; k < hi; ++k)
    if (rise[static_cast<std::size_t>(k)] > rise[static_cast<std::size_t>(steepest)]) steepest = k;
  if (steepest == at) return -1;
  depth = dipEndingAt(steepest, lo, earlier.start, levels, rise, f0, f);
  return depth >= f.vowelRise ? steepest : -1;
}

// True when the pitch moves more than `glidingCents` over the 40 ms around
// frame k (both ends voiced).
bool glidingAt(std::span<const float> f0, std::ptrdiff_t k, const FrameSettings& f) {
  const std::ptrdiff_t a = std::max<std::ptrdiff_t>(0, k - 2);
  const std::ptrdiff_t b =
      std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(f0.size()) - 1, k + 2);
  const float fa = f0[static_cast<std::size_t>(a)];
  const float fb = f0[static_cast<std::size_t>(b)];
  return voiced(fa) && voiced(fb) &&
         std::fabs(centsPerOctave * std::log2(fb / fa)) > f.glidingCents;
}

// Which peak of spectral change near a boundary is its change of vowel.
enum class VowelPeak {
  strongest,
  // The strongest, unless it lies in a fast glide of the pitch and a clear
  // peak of its own comes before it: then that one.
  beforeGlide,
};

// Where the boundary at `at` moves to by the start of a change of vowel: the
// first frame of the peak of spectral change near it (as `choice` says) when
// the strongest stands out of the change within both pieces; -1 when there
// is none. A vowel that sets in with the glide to a high note is followed by
// the harmonics sweeping through the formants, which can change the
// spectrum more than the new vowel did.
std::ptrdiff_t startOfVowelChange(const FrameRange& earlier, const FrameRange& later,
                                  std::ptrdiff_t at, std::span<const float> change,
                                  std::span<const float> f0, const FrameSettings& f,
                                  VowelPeak choice) {
  const auto frames = static_cast<std::ptrdiff_t>(change.size());
  const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(
      {at - f.changeBack, static_cast<std::ptrdiff_t>(earlier.start) + f.shortest, 1});
  const std::ptrdiff_t hi = std::min<std::ptrdiff_t>(
      {at + f.changeAhead, static_cast<std::ptrdiff_t>(later.end) - f.shortest, frames - 1});
  if (hi <= lo) return -1;
  std::ptrdiff_t peak = lo;
  for (std::ptrdiff_t k = lo; k < hi; ++k)
    if (change[static_cast<std::size_t>(k)] > change[static_cast<std::size_t>(peak)]) peak = k;
  const float strongest = change[static_cast<std::size_t>(peak)];
  if (strongest < f.changeDecibels) return -1;
  std::vector<float> within(change.begin() + earlier.start, change.begin() + later.end);
  const auto middle = within.begin() + static_cast<std::ptrdiff_t>(within.size() / 2);
  std::nth_element(within.begin(), middle, within.end());
  if (strongest < f.standOut(*middle)) return -1;
  const auto startOf = [&](std::ptrdiff_t k) {
    std::ptrdiff_t start = k;
    const float height = change[static_cast<std::size_t>(k)];
    while (start > lo && change[static_cast<std::size_t>(start - 1)] >= 0.5f * height) --start;
    return start;
  };
  const std::ptrdiff_t strongestStart = startOf(peak);
  if (choice == VowelPeak::strongest || !glidingAt(f0, peak, f)) return strongestStart;
  // An abrupt change shows as two peaks two frames apart (the frames on
  // either side of it are compared): one of its own lies further back.
  const double needed = std::max(f.changeDecibels, f.standOut(*middle));
  for (std::ptrdiff_t k = lo; k + 3 < strongestStart; ++k) {
    const float d = change[static_cast<std::size_t>(k)];
    if (d >= needed && d >= change[static_cast<std::size_t>(k - 1)] &&
        d > change[static_cast<std::size_t>(k + 1)])
      return startOf(k);
  }
  return strongestStart;
}

// Moves each boundary between two pieces that touch to where the later vowel
// starts: the end of a voiced consonant's dip (the steepest rise of the
// signal's level near the boundary, when it is steep and ends a dip), else the
// start of a change of vowel (a clear peak of spectral change). A boundary at
// the start of a voiced run stays at the voicing onset, and one with neither
// cue (one vowel carried over a melisma, vibrato) where the pitch put it.
void placeAtVowels(std::vector<Piece>& pieces, std::span<const float> levels,
                   std::span<const float> rise, std::span<const float> change,
                   std::span<const float> f0, const FrameSettings& f, VowelPeak choice) {
  if (levels.empty() || change.size() != levels.size()) return;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    FrameRange& earlier = pieces[i - 1].range;
    FrameRange& later = pieces[i].range;
    if (earlier.end != later.start) continue;
    double depth = 0.0;
    const std::ptrdiff_t dip =
        endOfConsonantDip(earlier, later, later.start, levels, rise, f0, f, depth);
    const std::ptrdiff_t vowel =
        startOfVowelChange(earlier, later, later.start, change, f0, f, choice);
    // A deep dip is a consonant's for sure; a shallow one yields to a clear
    // change of vowel (a join sung legato may dip a little as the vowel turns).
    std::ptrdiff_t to = dip >= 0 && depth >= f.consonantDip ? dip : vowel >= 0 ? vowel : dip;
    // A change that starts before the dip's lowest point is the way into the
    // consonant, not out of it: the vowel starts where the dip ends.
    if (to == vowel && dip >= 0) {
      const std::ptrdiff_t from = std::max<std::ptrdiff_t>(earlier.start, dip - f.vowelBack);
      const auto lowest = std::min_element(levels.begin() + from, levels.begin() + dip + 1);
      if (vowel < lowest - levels.begin()) to = dip;
    }
    if (to >= 0) earlier.end = later.start = static_cast<std::int32_t>(to);
  }
}

// Where the vowel after a nasal's or an /l/'s murmur starts, the boundary
// before the murmur lying at `at` between `earlier` and `later`: the steepest
// rise of the vowel band's share `band` from two frames before `at` on, when
// it lies after `at` and ends a dip of the share (its lowest point from three
// frames before `at` on lies below both the earlier vowel's highest share and
// the new vowel's first 40 ms), with the dip's depth; -1 when there is none.
std::ptrdiff_t endOfMurmur(const FrameRange& earlier, const FrameRange& later, std::ptrdiff_t at,
                           std::span<const float> band, std::span<const float> f0,
                           const FrameSettings& f, bool murmurKnown, double& depth) {
  const auto frames = static_cast<std::ptrdiff_t>(band.size());
  const auto share = [&](std::ptrdiff_t k) { return band[static_cast<std::size_t>(k)]; };
  const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(at - 2, 1);
  const std::ptrdiff_t hi = std::min<std::ptrdiff_t>(
      {at + f.murmurEndSearch, static_cast<std::ptrdiff_t>(later.end) - f.shortest,
       frames - f.vowelOnsetFrames - 1});
  if (hi <= at) return -1;
  std::ptrdiff_t steepest = lo;
  for (std::ptrdiff_t k = lo; k <= hi; ++k)
    if (share(k + 1) - share(k - 1) > share(steepest + 1) - share(steepest - 1)) steepest = k;
  if (steepest <= at) return -1;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (std::ptrdiff_t k = steepest - 2; k <= std::min<std::ptrdiff_t>(steepest + 2, later.end - 1);
       ++k) {
    const float hz = f0[static_cast<std::size_t>(k)];
    if (!voiced(hz)) continue;
    low = std::min(low, centsAbove55(hz));
    high = std::max(high, centsAbove55(hz));
  }
  if (high - low >= f.murmurPitch) return -1;
  const std::ptrdiff_t dipFrom = std::max<std::ptrdiff_t>(at - 3, earlier.start);
  const float lowest = *std::min_element(band.begin() + dipFrom, band.begin() + steepest + 1);
  const std::ptrdiff_t vowelFrom = std::max<std::ptrdiff_t>(earlier.start, dipFrom - f.vowelBefore);
  if (vowelFrom >= dipFrom) return -1;
  const float before = *std::max_element(band.begin() + vowelFrom, band.begin() + dipFrom);
  double after = 0.0;
  for (std::ptrdiff_t k = steepest; k < steepest + f.vowelOnsetFrames; ++k) after += share(k);
  after /= f.vowelOnsetFrames;
  // Without lyrics the murmur must have begun by the boundary (where the
  // pitch or the spectrum turned to the new syllable): the share there has
  // fallen part of the way to the dip's lowest, from the earlier vowel's
  // highest or from the share sung just before. A share that falls only
  // after the boundary belongs to the new vowel, or to its glide's harmonics
  // crossing a formant.
  if (!murmurKnown) {
    const std::ptrdiff_t justBefore = std::max(vowelFrom, dipFrom - f.vowelOnsetFrames);
    double sung = 0.0;
    for (std::ptrdiff_t k = justBefore; k < dipFrom; ++k) sung += share(k);
    sung /= static_cast<double>(dipFrom - justBefore);
    const auto fallen = [&](double from) {
      return from - share(at) >= f.murmurBegun * (from - lowest);
    };
    if (!fallen(before) && !fallen(sung)) return -1;
  }
  depth = std::min<double>(before, after) - lowest;
  return depth >= f.murmurBandDip ? steepest : -1;
}

// Moves each boundary between touching pieces that lies before a nasal's or
// an /l/'s murmur to where its vowel starts (endOfMurmur).
void placeAfterMurmurs(std::vector<Piece>& pieces, std::span<const float> band,
                       std::span<const float> f0, const FrameSettings& f) {
  if (band.empty()) return;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    FrameRange& earlier = pieces[i - 1].range;
    FrameRange& later = pieces[i].range;
    if (earlier.end != later.start) continue;
    double depth = 0.0;
    const std::ptrdiff_t vowel =
        endOfMurmur(earlier, later, later.start, band, f0, f, false, depth);
    if (vowel >= 0) earlier.end = later.start = static_cast<std::int32_t>(vowel);
  }
}

// Adds the ends of murmurs (endOfMurmur, the lyrics telling where one may
// come) after the boundaries between touching pieces to the candidates, as
// the end of a dip: a candidate within two frames takes the cue, else the
// end of the murmur becomes a candidate of its own. The boundary's own
// cues (found without the lyrics, the change of pitch) move along with it.
void addMurmurCandidates(std::vector<BoundaryCandidate>& candidates,
                         const std::vector<Piece>& pieces, std::span<const float> band,
                         std::span<const float> f0, const FrameSettings& f) {
  if (band.empty()) return;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const FrameRange& earlier = pieces[i - 1].range;
    const FrameRange& later = pieces[i].range;
    if (earlier.end != later.start) continue;
    double depth = 0.0;
    const std::ptrdiff_t vowel = endOfMurmur(earlier, later, later.start, band, f0, f, true, depth);
    if (vowel < 0) continue;
    const double dip = std::min(2.0, depth / f.murmurBandDip);
    // The boundary's own cues move along to the end of the murmur: the
    // start of the murmur is no second syllable.
    double pitch = std::min(2.0, pieces[i].strengthBefore);
    for (BoundaryCandidate& c : candidates) {
      if (c.gap || std::abs(c.frame - later.start) > 2) continue;
      pitch = std::max(pitch, c.pitch);
      c.pitch = 0.0;
      c.found = false;
    }
    const auto near = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const auto& c) { return std::abs(c.frame - vowel) <= 2; });
    if (near != candidates.end()) {
      near->dip = std::max(near->dip, dip);
      near->pitch = std::max(near->pitch, pitch);
      near->found = true;
      continue;
    }
    // The note that starts at the boundary starts at its vowel when a
    // voiced consonant begins it: the boundary's own cues move along.
    BoundaryCandidate c;
    c.frame = static_cast<std::int32_t>(vowel);
    c.dip = dip;
    c.pitch = pitch;
    c.found = true;
    candidates.insert(
        std::upper_bound(candidates.begin(), candidates.end(), c,
                         [](const auto& a, const auto& b) { return a.frame < b.frame; }),
        c);
  }
}

// Where the vowel starts in a piece [start, end) that starts where the voice
// is heard after a pause, its mora beginning with a voiced consonant: the
// first frame whose level comes within `vowelAboveMurmur` of the loudest level
// over the piece's first `vowelReach` frames. A nasal's, a liquid's or a
// glide's murmur is quieter than the vowel after it, however its spectrum
// moves (an /l/ or an /r/ moves it little before its vowel), and so is a
// voiced stop's voice bar. Nothing when less than a shortest note would be
// left, or when the voice sets in less than `belowVowel` under the loudest
// level: a mora tells that a murmur comes, while without one only a voice
// that sets in far below its vowel does (a sampled voice or a chorus swells
// into its note out of less).
std::optional<std::int32_t> vowelAfterQuietMurmur(FrameRange piece, std::span<const float> levels,
                                                  double belowVowel, const FrameSettings& f) {
  const auto first = levels.begin() + piece.start;
  const auto end = levels.begin() +
                   std::min<std::ptrdiff_t>(piece.end, static_cast<std::ptrdiff_t>(levels.size()));
  if (end <= first) return std::nullopt;
  const float loudest = *std::max_element(first, std::min(end, first + f.vowelReach));
  if (*first > loudest - belowVowel) return std::nullopt;
  const auto vowel =
      std::find_if(first, end, [&](float level) { return level >= loudest - f.vowelAboveMurmur; });
  const auto frame = static_cast<std::int32_t>(vowel - levels.begin());
  if (piece.end - frame < f.shortest) return std::nullopt;
  return frame;
}

// Where the vowel starts in a piece [start, end) that starts at a voicing
// onset after a stop's closure, or after a pause with a voiced stop or
// fricative: one frame before the spectral change settles below
// its threshold on two frames in a row (the murmur-to-vowel transition
// moves the spectrum until the vowel is reached), when that lies a murmur's length
// after the onset and the vowel rises clearly above the murmur; `start`
// otherwise. Only a mora tells that a murmur comes: the attack of a sampled
// voice or a chorus moves its spectrum and level alike.
std::int32_t vowelAfterTransition(FrameRange piece, std::span<const float> levels,
                                  std::span<const float> change, const FrameSettings& f) {
  const std::ptrdiff_t p = piece.start;
  const auto frames = static_cast<std::ptrdiff_t>(std::min(levels.size(), change.size()));
  const std::ptrdiff_t last = std::min<std::ptrdiff_t>(
      {p + f.murmurSearch, static_cast<std::ptrdiff_t>(piece.end) - f.shortest, frames - 5});
  std::ptrdiff_t settled = p + 2;
  const auto calm = [&](std::ptrdiff_t k) {
    return change[static_cast<std::size_t>(k)] < f.settledChange &&
           change[static_cast<std::size_t>(k + 1)] < f.settledChange;
  };
  while (settled <= last && !calm(settled)) ++settled;
  const std::ptrdiff_t vowel = settled - 1;
  if (settled > last || vowel - p < std::max(2, f.shortestMurmur)) return piece.start;
  double murmur = 0.0;
  for (std::ptrdiff_t k = p + 1; k < vowel; ++k) murmur += levels[static_cast<std::size_t>(k)];
  murmur /= static_cast<double>(vowel - p - 1);
  const float loudest = *std::max_element(levels.begin() + vowel, levels.begin() + vowel + 4);
  if (loudest - murmur < f.murmurRise) return piece.start;
  return static_cast<std::int32_t>(vowel);
}

// The median pitch (cents above 55 Hz) of the voiced frames of [from, to);
// NaN when none is voiced.
double medianPitch(std::span<const float> f0, std::ptrdiff_t from, std::ptrdiff_t to) {
  std::vector<double> cents;
  for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(from, 0);
       k < std::min<std::ptrdiff_t>(to, static_cast<std::ptrdiff_t>(f0.size())); ++k) {
    if (voiced(f0[static_cast<std::size_t>(k)]))
      cents.push_back(centsAbove55(f0[static_cast<std::size_t>(k)]));
  }
  if (cents.empty()) return std::numeric_limits<double>::quiet_NaN();
  const auto middle = cents.begin() + static_cast<std::ptrdiff_t>(cents.size() / 2);
  std::nth_element(cents.begin(), middle, cents.end());
  return *middle;
}

// How far the signal's level steps at a change of spectrum at frame k: from
// the level held before it to the level held after it (dB, either way), each
// read away from the change and held steady, within `repeatDip`, over the
// frames it is read on; 0 when either side is not held (a fade, a swell).
// Two vowels sung on one pitch differ in loudness as their formants do, often
// more than a legato join dips between them.
double levelStep(std::span<const float> levels, std::ptrdiff_t k, const FrameSettings& f) {
  const auto frames = static_cast<std::ptrdiff_t>(levels.size());
  const auto held = [&](std::ptrdiff_t from, std::ptrdiff_t to) -> std::optional<double> {
    if (from < 0 || to > frames || to - from < 2) return std::nullopt;
    std::vector<float> part(levels.begin() + from, levels.begin() + to);
    const auto [low, high] = std::minmax_element(part.begin(), part.end());
    if (*high - *low >= f.repeatDip) return std::nullopt;
    const auto middle = part.begin() + static_cast<std::ptrdiff_t>(part.size() / 2);
    std::nth_element(part.begin(), middle, part.end());
    return *middle;
  };
  const std::optional<double> before = held(k - f.vowelBack, k - f.vowelOnsetFrames);
  const std::optional<double> after = held(k + f.vowelOnsetFrames, k + f.vowelBack);
  return before && after ? std::fabs(*after - *before) : 0.0;
}

// Splits pieces sung on one pitch where the sound marks a new syllable: a
// clear peak of spectral change (the consonant or the new vowel, as for a
// change of vowel above) inside a dip of the signal's level at least
// `repeatDip` dB below the level sung before it and the level after it. A
// sustained sample's slow wobble of the level changes the spectrum little,
// and one vowel carried on changes it without a dip. The split lies at the
// start of the change, where the new vowel starts.
void splitAtHeardRepeats(std::vector<Piece>& pieces, std::span<const float> levels,
                         std::span<const float> change, std::span<const float> f0,
                         const FrameSettings& f) {
  if (levels.empty() || change.size() != levels.size()) return;
  const auto frames = static_cast<std::ptrdiff_t>(levels.size());
  const auto level = [&](std::ptrdiff_t k) { return levels[static_cast<std::size_t>(k)]; };
  const auto changeAt = [&](std::ptrdiff_t k) { return change[static_cast<std::size_t>(k)]; };
  std::vector<Piece> split;
  for (const Piece& piece : pieces) {
    const std::ptrdiff_t first = piece.range.start;
    const std::ptrdiff_t end = std::min<std::ptrdiff_t>(piece.range.end, frames);
    std::vector<float> within(change.begin() + first, change.begin() + end);
    const auto middle = within.begin() + static_cast<std::ptrdiff_t>(within.size() / 2);
    std::nth_element(within.begin(), middle, within.end());
    const double usual = within.empty() ? 0.0 : *middle;
    std::vector<float> loudness(levels.begin() + first, levels.begin() + end);
    const auto half = loudness.begin() + static_cast<std::ptrdiff_t>(loudness.size() / 2);
    std::nth_element(loudness.begin(), half, loudness.end());
    const float usualLevel = loudness.empty() ? 0.0f : *half;
    std::ptrdiff_t start = first;
    double strength = piece.strengthBefore;
    // A repeat lies clear of the boundaries that part the piece from its
    // neighbours, whose own vowel is looked for this far around them.
    const std::ptrdiff_t last = std::min(end - f.vowelBack, frames - 2);
    for (std::ptrdiff_t k = first + f.vowelAhead; k <= last; ++k) {
      const float d = changeAt(k);
      if (d < f.changeDecibels || d < f.standOut(usual) || d < changeAt(k - 1) ||
          d <= changeAt(k + 1))
        continue;
      std::ptrdiff_t onset = k;
      while (onset > start && changeAt(onset - 1) >= 0.5f * d) --onset;
      if (onset - start < f.shortest) continue;
      // On one pitch ...
      const double before = medianPitch(f0, k - f.vowelBack, k - f.vowelBack / 2);
      const double after = medianPitch(f0, k + f.vowelBack / 2, k + f.vowelBack);
      if (!(std::fabs(after - before) < f.step)) continue;
      // ... inside a dip below the syllable sung out before it (not the
      // quiet start of this one) and the vowel after it.
      const std::ptrdiff_t near = f.vowelOnsetFrames;
      std::ptrdiff_t lowest = std::max(start, k - near);
      for (std::ptrdiff_t j = lowest; j <= std::min(end - 1, k + near); ++j)
        if (level(j) < level(lowest)) lowest = j;
      float sungOut = level(lowest);
      for (std::ptrdiff_t j = std::max(start, lowest - f.vowelBefore); j < lowest; ++j)
        sungOut = std::max(sungOut, level(j));
      float vowel = level(lowest);
      for (std::ptrdiff_t j = lowest; j < std::min(end, lowest + f.vowelBack); ++j)
        vowel = std::max(vowel, level(j));
      const double depth = std::min(sungOut, vowel) - level(lowest);
      const bool dip = depth >= f.repeatDip && sungOut >= usualLevel - f.repeatDip;
      // Without a dip, a step of the level marks a new vowel only with a
      // clearer change of spectrum that takes more than one frame: a held
      // note's level and envelope also jump where its recording is joined
      // from pieces.
      const bool lasting = changeAt(k - 1) >= 0.5f * d || changeAt(k + 1) >= 0.5f * d;
      const bool clearer = d >= f.stepContrast * f.standOut(usual);
      const double step = lasting && clearer ? levelStep(levels, k, f) : 0.0;
      if (!dip && step < f.repeatDip) continue;
      split.push_back(
          {{static_cast<std::int32_t>(start), static_cast<std::int32_t>(onset)}, strength});
      start = onset;
      strength = std::max(depth, step) / f.repeatDip;
    }
    split.push_back({{static_cast<std::int32_t>(start), piece.range.end}, strength});
  }
  pieces = std::move(split);
}

// Joins the pieces that only a shallow volume dip on one pitch parts from the
// one before, where the sound shows no new syllable: no peak of spectral
// change near the dip stands out of the change within the two pieces (by
// `repeatContrast`, the noise's share taken out as for a change of vowel). A
// dip as deep as a consonant's is one by itself; a shallower one without a
// change is a sustained sample's tremolo or the level of its release.
void joinUnheardRepeats(std::vector<Piece>& pieces, std::span<const float> change,
                        const FrameSettings& f) {
  const auto frames = static_cast<std::ptrdiff_t>(change.size());
  for (std::size_t i = 1; i < pieces.size();) {
    Piece& earlier = pieces[i - 1];
    const Piece& later = pieces[i];
    const bool shallowRepeat = later.repeatBefore && earlier.range.end == later.range.start &&
                               later.strengthBefore * f.dipUnits < f.consonantDipUnits;
    if (!shallowRepeat || later.range.end > frames) {
      ++i;
      continue;
    }
    std::vector<float> within(change.begin() + earlier.range.start,
                              change.begin() + later.range.end);
    const auto middle = within.begin() + static_cast<std::ptrdiff_t>(within.size() / 2);
    std::nth_element(within.begin(), middle, within.end());
    const double needed =
        std::max(f.changeDecibels, f.repeatContrast / f.changeContrast * f.standOut(*middle));
    const std::ptrdiff_t from =
        std::max<std::ptrdiff_t>(earlier.range.start, later.range.start - f.vowelBack);
    const std::ptrdiff_t to =
        std::min<std::ptrdiff_t>(later.range.end, later.range.start + f.vowelBack);
    const bool heard = std::any_of(change.begin() + from, change.begin() + to,
                                   [&](float d) { return d >= needed; });
    if (heard) {
      ++i;
      continue;
    }
    earlier.range.end = later.range.end;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Every frame where a syllable may begin, for aligning morae: the starts of
// the pieces found (voiced runs after a gap, pitch changes, repeats), the
// ends of dips in the signal's level and the starts of changes of vowel;
// candidates within two frames of each other are one, at the frame the
// convention puts a note's start (a gap's, a deep dip's end, a change of
// vowel's start, a shallow dip's end, the pitch boundary).
std::vector<BoundaryCandidate> boundaryCandidates(
    const std::vector<Piece>& pieces, std::span<const float> levels, std::span<const float> rise,
    std::span<const float> change, std::span<const float> f0, const FrameSettings& f) {
  struct Cue {
    BoundaryCandidate candidate;
    int rank;  // which frame wins when cues are merged; higher wins
  };
  std::vector<Cue> cues;
  const auto frames = static_cast<std::ptrdiff_t>(levels.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    BoundaryCandidate c;
    c.frame = pieces[i].range.start;
    c.gap = i == 0 || pieces[i - 1].range.end != pieces[i].range.start;
    if (c.gap && i > 0) {
      const double silent = pieces[i].range.start - pieces[i - 1].range.end;
      c.silence = std::min(2.0, 2.0 * silent / f.unvoicedConsonant);
    }
    c.pitch = c.gap ? 0.0 : std::min(2.0, pieces[i].strengthBefore);
    c.found = true;
    cues.push_back({c, c.gap ? 5 : 1});
  }
  // Run ends: the inner cues of a run stay a shortest note inside it.
  std::vector<FrameRange> runs;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i == 0 || pieces[i - 1].range.end != pieces[i].range.start)
      runs.push_back(pieces[i].range);
    else
      runs.back().end = pieces[i].range.end;
  }
  for (const FrameRange& run : runs) {
    const std::ptrdiff_t first = run.start + f.shortest;
    const std::ptrdiff_t last = std::min<std::ptrdiff_t>(run.end - f.shortest, frames - 2);
    // The median change within the run, for the contrast a vowel change needs.
    std::vector<float> within(change.begin() + run.start, change.begin() + run.end);
    const auto middle = within.begin() + static_cast<std::ptrdiff_t>(within.size() / 2);
    std::nth_element(within.begin(), middle, within.end());
    const double usual = within.empty() ? 0.0 : *middle;
    for (std::ptrdiff_t k = first; k <= last; ++k) {
      const auto at = static_cast<std::size_t>(k);
      if (rise[at] >= rise[at - 1] && rise[at] > rise[at + 1]) {
        const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(run.start, k - f.vowelBack);
        const double depth = dipEndingAt(k, lo, run.start, levels, rise, f0, f);
        if (depth >= f.vowelRise) {
          BoundaryCandidate c;
          c.frame = static_cast<std::int32_t>(k);
          c.dip = std::min(2.0, 2.0 * depth / f.consonantDip);
          cues.push_back({c, depth >= f.consonantDip ? 4 : 2});
        }
      }
      const float d = change[at];
      if (d >= f.changeDecibels && d >= f.standOut(usual) && d >= change[at - 1] &&
          d > change[at + 1]) {
        std::ptrdiff_t start = k;
        while (start > run.start && change[static_cast<std::size_t>(start - 1)] >= 0.5f * d)
          --start;
        BoundaryCandidate c;
        c.frame = static_cast<std::int32_t>(std::max<std::ptrdiff_t>(start, first));
        c.change = std::min(2.0, d / std::max(f.standOut(usual), 1e-6));
        cues.push_back({c, 3});
      }
    }
  }
  std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) {
    return a.candidate.frame < b.candidate.frame;
  });
  std::vector<BoundaryCandidate> merged;
  int mergedRank = 0;
  for (const Cue& cue : cues) {
    if (!merged.empty() && cue.candidate.frame - merged.back().frame <= 2 && !cue.candidate.gap &&
        !(merged.back().gap && cue.candidate.frame != merged.back().frame && false)) {
      BoundaryCandidate& m = merged.back();
      // A gap's start is where the voice sets in: cues before it belong to
      // the pause, and none merges into an earlier run's end.
      m.pitch = std::max(m.pitch, cue.candidate.pitch);
      m.dip = std::max(m.dip, cue.candidate.dip);
      m.change = std::max(m.change, cue.candidate.change);
      m.found = m.found || cue.candidate.found;
      if (cue.rank > mergedRank) {
        if (!m.gap) m.frame = cue.candidate.frame;
        mergedRank = cue.rank;
      }
      continue;
    }
    merged.push_back(cue.candidate);
    mergedRank = cue.rank;
  }
  return merged;
}

// Where the run of touching found pieces that holds `frame` ends (the run of
// the last piece starting at or before it).
std::int32_t runEndAt(const std::vector<Piece>& found, std::int32_t frame) {
  std::size_t last = 0;
  while (last + 1 < found.size() && found[last + 1].range.start <= frame) ++last;
  while (last + 1 < found.size() && found[last].range.end == found[last + 1].range.start) ++last;
  return found.empty() ? frame : found[last].range.end;
}

// The pieces the aligned candidates give: each chosen candidate starts one,
// which ends where the next one starts, or where the voice stops before the
// next chosen gap (or the last candidate's run ends); a piece may span the
// optional gaps the alignment passed over.
std::vector<Piece> alignedPieces(const std::vector<Piece>& found,
                                 const std::vector<BoundaryCandidate>& candidates,
                                 const std::vector<std::size_t>& chosen) {
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const BoundaryCandidate& c = candidates[chosen[i]];
    Piece piece;
    piece.range.start = c.frame;
    piece.strengthBefore = c.gap ? gapStrength : std::max({c.pitch, c.dip, c.change});
    const std::size_t next = i + 1 < chosen.size() ? chosen[i + 1] : candidates.size();
    if (next < candidates.size() && !candidates[next].gap)
      piece.range.end = candidates[next].frame;
    else
      piece.range.end = runEndAt(found, candidates[next - 1].frame);
    pieces.push_back(piece);
  }
  return pieces;
}

// Starts each stretch of touching pieces where its voice is audible
// (audibleStart): the pieces that lie wholly in a murmur far below the vowel
// after it go, the one the vowel starts in starts there.
void startWhereAudible(std::vector<Piece>& pieces, std::span<const float> levels,
                       std::int32_t shortest) {
  std::vector<Piece> kept;
  kept.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size();) {
    std::size_t last = i;
    while (last + 1 < pieces.size() && pieces[last].range.end == pieces[last + 1].range.start)
      ++last;
    const std::int32_t audible =
        audibleStart(levels, pieces[i].range.start, pieces[last].range.end, shortest);
    std::size_t first = i;
    while (first < last && pieces[first].range.end <= audible + shortest) ++first;
    Piece opening = pieces[first];
    opening.range.start = std::max(opening.range.start, audible);
    opening.strengthBefore = pieces[i].strengthBefore;
    if (opening.range.end - opening.range.start >= shortest) {
      kept.push_back(opening);
    } else {
      first = i;
      kept.push_back(pieces[i]);
    }
    kept.insert(kept.end(), pieces.begin() + static_cast<std::ptrdiff_t>(first + 1),
                pieces.begin() + static_cast<std::ptrdiff_t>(last + 1));
    i = last + 1;
  }
  pieces = std::move(kept);
}

// Where each stretch of touching pieces ends.
std::vector<std::int32_t> stretchEnds(const std::vector<Piece>& pieces) {
  std::vector<std::int32_t> ends;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i == 0 || pieces[i - 1].range.end != pieces[i].range.start)
      ends.push_back(pieces[i].range.end);
    else
      ends.back() = pieces[i].range.end;
  }
  return ends;
}

// The runs whose loudest frame reaches within the quiet-run distance of the
// median level of the voiced frames; all of them without the levels.
std::vector<FrameRange> loudRuns(std::vector<FrameRange> runs, std::span<const float> levels,
                                 std::span<const float> f0, const FrameSettings& f) {
  if (levels.empty()) return runs;
  std::vector<float> voicedLevels;
  for (std::size_t k = 0; k < std::min(levels.size(), f0.size()); ++k)
    if (voiced(f0[k])) voicedLevels.push_back(levels[k]);
  if (voicedLevels.empty()) return runs;
  const auto middle = voicedLevels.begin() + static_cast<std::ptrdiff_t>(voicedLevels.size() / 2);
  std::nth_element(voicedLevels.begin(), middle, voicedLevels.end());
  const double quietest = *middle - f.quietRun;
  std::erase_if(runs, [&](const FrameRange& run) {
    return *std::max_element(levels.begin() + run.start, levels.begin() + run.end) < quietest;
  });
  return runs;
}

// Starts each piece that the voice sets in after a pause far below its
// vowel (by `heardMurmurBelowVowel`: a consonant's murmur or voice bar, which
// nothing but the sound tells without lyrics) at that vowel
// (vowelAfterQuietMurmur).
void startAfterHeardMurmurs(std::vector<Piece>& pieces, std::span<const float> levels,
                            const FrameSettings& f) {
  if (levels.empty()) return;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    FrameRange& range = pieces[i].range;
    if (i > 0 && range.start - pieces[i - 1].range.end < f.pause) continue;
    if (const auto vowel = vowelAfterQuietMurmur(range, levels, f.heardMurmurBelowVowel, f))
      range.start = *vowel;
  }
}

bool voicedOnset(MoraOnset onset) {
  return onset == MoraOnset::voicedConsonant || onset == MoraOnset::voicedObstruent;
}

// Where the vowel of aligned piece i starts, which starts at a voicing onset
// and whose mora `onset` begins with a voiced consonant: after a pause, where
// the level rises out of the quieter murmur or voice bar
// (vowelAfterQuietMurmur; a voice bar only when it is heard at all, far below
// its vowel); otherwise where the spectrum settles on the vowel
// (vowelAfterTransition).
std::int32_t vowelAfterVoicedOnset(FrameRange range, const std::vector<Piece>& aligned,
                                   std::size_t i, MoraOnset onset, std::span<const float> levels,
                                   std::span<const float> change, const FrameSettings& f) {
  const bool afterPause = i == 0 || range.start - aligned[i - 1].range.end >= f.pause;
  const double belowVowel =
      onset == MoraOnset::voicedConsonant ? f.vowelAboveMurmur : f.heardMurmurBelowVowel;
  const std::optional<std::int32_t> vowel =
      afterPause ? vowelAfterQuietMurmur(range, levels, belowVowel, f) : std::nullopt;
  return vowel ? *vowel : vowelAfterTransition(range, levels, change, f);
}

// The proposals with a target count, and with the morae when they are known.
ProposalResult propose(const ProposalTracks& tracks, FrameRange within,
                       std::optional<int> targetCount, std::span<const MoraOnset> morae,
                       const ProposalSettings& settings) {
  ProposalResult result;
  result.targetCount = targetCount;
  const auto frames = static_cast<std::int32_t>(std::min(tracks.f0.size(), tracks.volume.size()));
  within.start = std::clamp(within.start, 0, frames);
  within.end = std::clamp(within.end, within.start, frames);
  FrameSettings f(settings, tracks.secondsPerFrame);
  const std::span<const float> f0 = tracks.f0.first(static_cast<std::size_t>(frames));
  const std::span<const std::int8_t> volume = tracks.volume.first(static_cast<std::size_t>(frames));

  const std::vector<float> levels = frameLevels(tracks.signal, frames);
  std::vector<Piece> pieces;
  for (const FrameRange& run : loudRuns(voicedRuns(f0, within, f), levels, f0, f))
    cutRun(f0, volume, run, f, pieces);
  result.foundCount = static_cast<int>(pieces.size());
  const std::vector<float> rise = levelRise(levels);
  const std::vector<float> change = spectralChange(tracks.signal, frames);
  const std::vector<float> band = vowelBandShare(tracks.signal, frames);
  f.hearNoise(noiseFloor(levels, change, f0));
  if (!levels.empty()) joinUnheardRepeats(pieces, change, f);
  if (!morae.empty() && !levels.empty()) {
    // A murmur far quieter than the vowel after it holds no syllable.
    startWhereAudible(pieces, levels, f.shortest);
    // Every clear peak of change is a candidate of its own: the alignment
    // chooses among them.
    placeAtVowels(pieces, levels, rise, change, f0, f, VowelPeak::strongest);
    std::vector<BoundaryCandidate> candidates =
        boundaryCandidates(pieces, levels, rise, change, f0, f);
    // Only a voiced consonant (な ま ら が) brings a murmur before its vowel.
    if (std::any_of(morae.begin(), morae.end(), voicedOnset))
      addMurmurCandidates(candidates, pieces, band, f0, f);
    const std::vector<std::int32_t> ends = stretchEnds(pieces);
    addFaintDips(candidates, ends, levels, rise, f.shortest);
    if (const auto chosen = alignMorae(candidates, morae, f.shortest, ends)) {
      const std::vector<Piece> aligned = alignedPieces(pieces, candidates, *chosen);
      for (std::size_t i = 0; i < aligned.size(); ++i) {
        FrameRange range = aligned[i].range;
        if (candidates[(*chosen)[i]].gap && voicedOnset(morae[i]))
          range.start = vowelAfterVoicedOnset(range, aligned, i, morae[i], levels, change, f);
        result.syllables.push_back(range);
      }
      return result;
    }
  }
  splitAtHeardRepeats(pieces, levels, change, f0, f);
  if (targetCount) result.countMatched = matchCount(pieces, *targetCount, volume, f);
  placeAtVowels(pieces, levels, rise, change, f0, f, VowelPeak::beforeGlide);
  placeAfterMurmurs(pieces, band, f0, f);
  startAfterHeardMurmurs(pieces, levels, f);
  for (const Piece& piece : pieces) result.syllables.push_back(piece.range);
  return result;
}

}  // namespace

std::int32_t shortestNoteFrames(double secondsPerFrame, const ProposalSettings& settings) {
  return framesOf(settings.shortestNoteSeconds, secondsPerFrame);
}

int vibratoHalfWindowFrames(double secondsPerFrame, const ProposalSettings& settings) {
  return std::max(0, framesOf(settings.vibratoWindowSeconds, secondsPerFrame) / 2);
}

ProposalResult proposeSyllables(const ProposalTracks& tracks, FrameRange within,
                                std::optional<int> targetCount, const ProposalSettings& settings) {
  return propose(tracks, within, targetCount, {}, settings);
}

ProposalResult proposeSyllables(const ProposalTracks& tracks, FrameRange within,
                                std::span<const MoraOnset> morae,
                                const ProposalSettings& settings) {
  return propose(tracks, within, static_cast<int>(morae.size()), morae, settings);
}

}  // namespace talvoro
