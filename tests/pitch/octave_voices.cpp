#include "octave_voices.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "pitch/octave_check.h"
#include "pitch/pitch_tracker.h"
#include "pitch/tracker_settings.h"
#include "tracker_run.h"

namespace talvoro::testing {
namespace {

// Rests count too, so the recipe lasts as long as its whole note list: the sustained high notes
// give 0.1 + 11 * (1.0 + 0.15) = 12.75 s.
double seconds(const std::vector<SungNote>& notes) {
  double total = 0.0;
  for (const SungNote& note : notes) total += note.seconds;
  return total;
}

// Sustained high notes, each followed by a short breath.
std::vector<SungNote> sustainedHighNotes() {
  std::vector<SungNote> notes = {{0.0, 0.1}};
  for (double hz : {400.0, 500.0, 600.0, 700.0, 750.0, 780.0, 800.0, 820.0, 850.0, 900.0, 950.0}) {
    notes.push_back({hz, 1.0});
    notes.push_back({0.0, 0.15});
  }
  return notes;
}

// Sung octave leaps up and down inside legato phrases.
std::vector<SungNote> octaveLeaps() {
  // No rest separates the notes of a phrase, so each leap falls inside continuous voicing. 262 to
  // 523 Hz is a ratio of 1.996, a leap that is not an exact doubling.
  return {{0.0, 0.1},   {220.0, 0.6}, {440.0, 0.6}, {220.0, 0.6}, {440.0, 0.6}, {0.0, 0.15},
          {330.0, 0.6}, {660.0, 0.6}, {330.0, 0.6}, {0.0, 0.15},  {262.0, 0.6}, {523.0, 0.6},
          {262.0, 0.6}, {0.0, 0.15},  {150.0, 0.6}, {300.0, 0.6}, {150.0, 0.6}, {0.0, 0.1}};
}

// Octave leaps up to high notes, which the tracker then reports an octave
// low: the leap vanishes from its track.
std::vector<SungNote> leapsToHighNotes() {
  // Each high note sits between two notes an octave lower, so a 760 Hz note reported at 380 Hz
  // looks like its neighbours held on.
  return {{0.0, 0.1},   {380.0, 0.6}, {760.0, 0.8}, {380.0, 0.6}, {0.0, 0.15},
          {410.0, 0.6}, {820.0, 0.8}, {410.0, 0.6}, {0.0, 0.15},  {440.0, 0.6},
          {880.0, 0.8}, {440.0, 0.6}, {0.0, 0.1}};
}

// The 80 and 90 Hz notes lie below the default f0Floor of 100, so voices built from this list need
// a lower floor.
std::vector<SungNote> lowNotes() {
  std::vector<SungNote> notes = {{0.0, 0.1}};
  for (double hz : {80.0, 90.0, 100.0, 110.0, 125.0, 140.0, 150.0, 165.0, 180.0, 200.0}) {
    notes.push_back({hz, 0.6});
    notes.push_back({0.0, 0.1});
  }
  return notes;
}

std::vector<SungNote> vibratoNotes() {
  std::vector<SungNote> notes = {{0.0, 0.1}};
  for (double hz : {250.0, 350.0, 420.0, 500.0, 600.0, 700.0}) {
    notes.push_back({hz, 1.0});
    notes.push_back({0.0, 0.1});
  }
  return notes;
}

// Sustained middle and upper notes, one to two seconds long, sung legato in
// pairs: the notes a formant on the second harmonic lies under.
std::vector<SungNote> sustainedMiddleNotes() {
  return {{0.0, 0.1},   {206.0, 1.5}, {220.0, 1.2}, {0.0, 0.15},  {232.0, 2.0},
          {0.0, 0.15},  {443.0, 1.5}, {466.0, 1.2}, {0.0, 0.15},  {494.0, 1.8},
          {516.0, 1.5}, {0.0, 0.15},  {524.0, 1.2}, {220.0, 1.5}, {0.0, 0.1}};
}

std::string rateSuffix(int rate) {
  switch (rate) {
    case 22050:
      return " 22k";
    case 44100:
      return " 44k";
    default:
      return std::string(" ").append(std::to_string(rate / 1000)).append("k");
  }
}

OctaveVoice voice(std::string name, bool provokes, int rate, const std::vector<SungNote>& notes,
                  double vibratoDepth, double vibratoHz) {
  OctaveVoice v;
  v.name = std::move(name) + rateSuffix(rate);
  v.provokes = provokes;
  v.recipe.sampleRate = rate;
  v.recipe.seconds = seconds(notes);
  v.recipe.f0 = notesF0(notes, 0.04, vibratoDepth, vibratoHz);
  return v;
}

}  // namespace

std::vector<OctaveVoice> octaveVoices() {
  std::vector<OctaveVoice> voices;
  for (int rate : {22050, 44100}) {
    voices.push_back(voice("high plain", true, rate, sustainedHighNotes(), 0.005, 5.0));
    OctaveVoice breathy = voice("high breathy", true, rate, sustainedHighNotes(), 0.005, 5.0);
    breathy.recipe.breathHnrDb = 12.0;
    breathy.recipe.sourceCornerHz = 70.0;
    voices.push_back(breathy);
    OctaveVoice bright = voice("high bright", true, rate, sustainedHighNotes(), 0.005, 5.0);
    bright.recipe.sourceCornerHz = 400.0;
    bright.recipe.formants = vowelA();
    voices.push_back(bright);
    OctaveVoice noisy = voice("high 20 dB noise", true, rate, sustainedHighNotes(), 0.005, 5.0);
    noisy.snrDb = 20.0;
    voices.push_back(noisy);
    voices.push_back(voice("high vibrato 3%", true, rate, sustainedHighNotes(), 0.03, 5.5));
    voices.push_back(voice("leaps to high notes", true, rate, leapsToHighNotes(), 0.01, 5.5));
  }
  for (int rate : {22050, 44100}) {
    voices.push_back(voice("octave leaps", false, rate, octaveLeaps(), 0.01, 5.5));
    OctaveVoice lowA = voice("low a, floor 60", false, rate, lowNotes(), 0.01, 5.5);
    lowA.recipe.formants = vowelA();
    lowA.f0FloorHz = 60.0f;
    voices.push_back(lowA);
    OctaveVoice lowI = voice("low i, floor 60", false, rate, lowNotes(), 0.01, 5.5);
    lowI.f0FloorHz = 60.0f;
    voices.push_back(lowI);
    voices.push_back(voice("vibrato 4%", false, rate, vibratoNotes(), 0.04, 5.5));
  }
  // Formants on even harmonics, with each kind of source and noise.
  for (int rate : {22050, 44100, 48000}) {
    for (const Vowel vowel : {Vowel::e, Vowel::o}) {
      const std::vector<Formant> formants = vowelFormants(vowel);
      const std::string kind = std::string("middle ").append(vowel == Vowel::e ? "e" : "o");
      OctaveVoice plain = voice(kind, false, rate, sustainedMiddleNotes(), 0.005, 5.0);
      plain.recipe.formants = formants;
      voices.push_back(plain);
      OctaveVoice breathy =
          voice(kind + " breathy", false, rate, sustainedMiddleNotes(), 0.005, 5.0);
      breathy.recipe.formants = formants;
      breathy.recipe.breathHnrDb = 12.0;
      breathy.recipe.sourceCornerHz = 70.0;
      voices.push_back(breathy);
      OctaveVoice bright = voice(kind + " bright", false, rate, sustainedMiddleNotes(), 0.005, 5.0);
      bright.recipe.formants = formants;
      bright.recipe.sourceCornerHz = 400.0;
      voices.push_back(bright);
      OctaveVoice vibrato =
          voice(kind + " vibrato 3%", false, rate, sustainedMiddleNotes(), 0.03, 5.5);
      vibrato.recipe.formants = formants;
      voices.push_back(vibrato);
      OctaveVoice noisy =
          voice(kind + " 20 dB noise", false, rate, sustainedMiddleNotes(), 0.005, 5.0);
      noisy.recipe.formants = formants;
      noisy.snrDb = 20.0;
      voices.push_back(noisy);
    }
  }
  // Lines of 150-600 Hz sung on all five vowels, a vowel per note, with
  // pitch jitter: the notes whose second harmonic meets a formant come and
  // go as the line moves.
  const struct {
    const char* name;
    int rate;
    double sourceCornerHz;
    double breathHnrDb;
    double snrDb;
    int lowestMidi;
    int highestMidi;
    bool breathFollowsVoice = false;
    bool provokes = false;
  } lines[] = {
      {"line bright", 44100, 400.0, 0.0, 0.0, 51, 74},
      {"line bright 20 dB noise", 22050, 400.0, 0.0, 20.0, 51, 74},
      {"line breathy", 48000, 70.0, 12.0, 0.0, 51, 74},
      {"line plain", 48000, 100.0, 0.0, 0.0, 51, 74},
      // A dark, breathy high voice (330-880 Hz), its breath 12 dB below each
      // note: the tracker reports many of its notes an octave low.
      {"line breathy high", 44100, 70.0, 12.0, 0.0, 64, 81, true, true},
      {"line breathy high", 22050, 70.0, 12.0, 0.0, 64, 81, true, true},
  };
  std::uint32_t seed = 41;
  for (const auto& l : lines) {
    NotePlan plan;
    plan.count = 30;
    plan.noteSeconds = 0.8;
    plan.lengthJitterSeconds = 0.3;
    plan.phraseNotes = 5;
    plan.lowestMidi = l.lowestMidi;
    plan.highestMidi = l.highestMidi;
    plan.seed = seed++;
    SungLineRecipe line;
    line.sampleRate = l.rate;
    line.notes = planNotes(plan);
    line.noteVowels = {Vowel::a, Vowel::i, Vowel::u, Vowel::e, Vowel::o};
    line.jitterCents = 15.0;
    line.sourceCornerHz = l.sourceCornerHz;
    line.breathHnrDb = l.breathHnrDb;
    line.breathFollowsVoice = l.breathFollowsVoice;
    line.seed = plan.seed;
    OctaveVoice v;
    v.name = std::string(l.name).append(rateSuffix(l.rate));
    v.line = line;
    v.snrDb = l.snrDb;
    v.provokes = l.provokes;
    voices.push_back(v);
  }
  return voices;
}

namespace {

// Where a take's frames lie and the truth they are judged by.
struct FrameTruth {
  F0Contour trueF0;
  int rate;
  TrackerSettings settings;

  // The centre of frame k's window, in seconds.
  double centreOf(std::size_t k) const {
    return (static_cast<double>(k) * settings.stepSamples + 0.5 * settings.windowSamples) / rate;
  }
  // Whether the true F0 is voiced and steady over a frame's window and 10 ms
  // either side of `centre`.
  bool steadyAt(double centre) const {
    const double truth = trueF0(centre);
    if (!(truth > 0.0)) return false;
    for (double offset : {-0.015, -0.0075, 0.0075, 0.015}) {
      const double near = trueF0(centre + offset);
      if (!(near > 0.0) || std::fabs(near - truth) > 0.03 * truth) return false;
    }
    return true;
  }
};

std::vector<float> withFixes(std::vector<float> track, const std::vector<OctaveFix>& fixes) {
  for (const OctaveFix& fix : fixes) {
    for (std::int32_t k = fix.firstFrame; k < fix.endFrame; ++k) track[k] *= fix.factor;
  }
  return track;
}

// The check run over the true track itself: each steady frame it changes
// would be a right frame made wrong.
void scoreTruthChanges(const SignalBuffer& signal, const OctaveCheckSetup& setup,
                       const FrameTruth& truth, std::size_t frames, OctaveScore& score) {
  std::vector<float> truthTrack(frames);
  for (std::size_t k = 0; k < frames; ++k) {
    truthTrack[k] = static_cast<float>(truth.trueF0(truth.centreOf(k)));
  }
  const std::vector<float> truthAfter = withFixes(
      truthTrack,
      findOctaveErrors(signal, truthTrack, setup, 0, static_cast<std::int32_t>(truthTrack.size())));
  for (std::size_t k = 0; k < frames; ++k) {
    if (!truth.steadyAt(truth.centreOf(k))) continue;
    ++score.truthJudged;
    if (truthAfter[k] != truthTrack[k]) ++score.truthChanged;
  }
}

// Gross errors before and after the check, the octave errors it fixed and
// the right frames it changed, over the tracked voiced frames whose truth is
// steady.
void scoreFrames(const std::vector<float>& before, const std::vector<float>& after,
                 const FrameTruth& truth, OctaveScore& score) {
  const auto within = [](double f, double hz) { return std::fabs(f - hz) <= 0.2 * hz; };
  for (std::size_t k = 0; k < before.size(); ++k) {
    if (!(before[k] > 0.0f)) continue;
    const double centre = truth.centreOf(k);
    if (!truth.steadyAt(centre)) continue;
    const double hz = truth.trueF0(centre);
    ++score.judged;
    const bool goodBefore = within(before[k], hz);
    const bool goodAfter = within(after[k], hz);
    score.grossBefore += goodBefore ? 0 : 1;
    score.grossAfter += goodAfter ? 0 : 1;
    if (goodBefore) {
      ++score.correctBefore;
      if (after[k] != before[k]) ++score.correctChanged;
    } else if (within(before[k], 2.0 * hz) || within(before[k], 0.5 * hz)) {
      ++score.octaveErrorsBefore;
      if (goodAfter) ++score.octaveErrorsFixed;
    }
  }
}

}  // namespace

OctaveScore scoreOctaveCheck(const OctaveVoice& voice) {
  const bool sung = voice.line.has_value();
  std::vector<float> samples = sung ? synthSungLine(*voice.line).samples : synthVoice(voice.recipe);
  if (voice.snrDb > 0.0) addNoiseAtSnr(samples, voice.snrDb, 11);
  const int rate = sung ? voice.line->sampleRate : voice.recipe.sampleRate;
  const SignalBuffer signal = makeSignal(samples, rate);
  PitchTracker tracker;
  tracker.params.f0FloorHz = voice.f0FloorHz;
  OctaveScore score;
  const auto started = std::chrono::steady_clock::now();
  if (!tracker.run(signal).succeeded) return score;
  const auto tracked = std::chrono::steady_clock::now();
  const OctaveCheckSetup setup = octaveCheckSetup(tracker.params, rate);
  const std::vector<float> before(tracker.output.f0.begin(),
                                  tracker.output.f0.begin() + tracker.output.count);
  const std::vector<OctaveFix> fixes =
      findOctaveErrors(signal, before, setup, 0, static_cast<std::int32_t>(before.size()));
  const auto checked = std::chrono::steady_clock::now();
  score.trackerSeconds = std::chrono::duration<double>(tracked - started).count();
  score.checkSeconds = std::chrono::duration<double>(checked - tracked).count();

  const FrameTruth truth{sung ? sungLineF0(*voice.line) : voice.recipe.f0, rate,
                         deriveSettings(tracker.params, rate)};
  scoreTruthChanges(signal, setup, truth, before.size(), score);
  scoreFrames(before, withFixes(before, fixes), truth, score);
  return score;
}

std::string octaveScoreTable(const std::vector<OctaveVoice>& voices,
                             const std::vector<OctaveScore>& scores) {
  std::string table;
  char line[256];
  std::snprintf(line, sizeof line, "%-26s %7s %12s %12s %14s %16s %14s\n", "voice", "judged",
                "gross before", "gross after", "octave fixed", "correct changed", "truth changed");
  table += line;
  // Returns 0 for an empty whole, so a voice without judged frames prints without a division by
  // zero.
  const auto percent = [](int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const OctaveScore& s = scores[i];
    std::snprintf(
        line, sizeof line,
        "%-26s %7d %5d %5.1f%% %5d %5.1f%% %5d/%-5d %3.0f%% %6d %7.2f%% %5d/%-5d\n",
        voices[i].name.c_str(), s.judged, s.grossBefore, percent(s.grossBefore, s.judged),
        s.grossAfter, percent(s.grossAfter, s.judged), s.octaveErrorsFixed, s.octaveErrorsBefore,
        s.octaveErrorsBefore > 0 ? percent(s.octaveErrorsFixed, s.octaveErrorsBefore) : 100.0,
        s.correctChanged, percent(s.correctChanged, s.correctBefore), s.truthChanged,
        s.truthJudged);
    table += line;
  }
  return table;
}

}  // namespace talvoro::testing
