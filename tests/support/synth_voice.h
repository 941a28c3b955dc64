#pragma once
// Synthetic sung voice with a known F0: a glottal pulse train (one fractional
// impulse per period, tilted by −12 dB per octave above 100 Hz), lip radiation
// (+6 dB per octave) and a cascade of two-pole formant resonators, scaled so that its largest
// magnitude equals the requested peak. Wherever the F0 contour gives 0 the output is exactly 0.
// Samples are floats in the integer PCM scale (a 16-bit file: ±32767), ready
// for a SignalBuffer or for rounding into a WAV.

#include <cstdint>
#include <functional>
#include <vector>

namespace talvoro::testing {

// F0 in Hz at a time in seconds; 0 means silence.
using F0Contour = std::function<double(double seconds)>;

struct Formant {
  double frequencyHz;
  double bandwidthHz;
  friend bool operator==(const Formant&, const Formant&) = default;
};

// The vowel "a" of a male-to-female middle voice.
std::vector<Formant> vowelA();
// The vowel "i".
std::vector<Formant> vowelI();

// The five vowels of a sung syllable. /e/ and /o/ have their first formant
// near 450 Hz, the second harmonic of a 220 Hz note.
enum class Vowel { a, i, u, e, o };
// vowelFormants(Vowel::a) is vowelA(), vowelFormants(Vowel::i) is vowelI().
std::vector<Formant> vowelFormants(Vowel vowel);
// The vowel as a hiragana lyric (UTF-8): あ い う え お.
const char* vowelKana(Vowel vowel);

// Formants that change over time (a vowel per note): the formants at a time in
// seconds. Every call gives as many formants.
using FormantContour = std::function<std::vector<Formant>(double seconds)>;

struct VoiceRecipe {
  int sampleRate = 44100;
  double seconds = 1.0;
  F0Contour f0;
  std::vector<Formant> formants = vowelI();
  // When set, the formants follow it sample by sample instead of `formants`.
  FormantContour formantsAt;
  double peak = 12000.0;  // largest magnitude of the result
  // Corner of the two one-pole low-passes that tilt the glottal source: a
  // higher corner gives a brighter voice, a lower one a darker voice.
  double sourceCornerHz = 100.0;
  // Aspiration while voiced: Gaussian noise pulsed with the glottal cycle
  // through the same radiation and formants, this many dB below the voice's
  // power (12 is a breathy voice); 0 adds none.
  double breathHnrDb = 0.0;
  std::uint32_t breathSeed = 1;
  // When set, the breath is that many dB below the voice's power over the
  // 50 ms around each sample rather than over the whole take: a dark source
  // loses most of its power on high notes, and breath held at the take's
  // level drowns them.
  bool breathFollowsVoice = false;
};

std::vector<float> synthVoice(const VoiceRecipe& voice);

// Samples rounded to the nearest 16-bit values (clipped to their range), as a
// 16-bit file and the tracker's signal hold them.
std::vector<std::int16_t> pcm16(const std::vector<float>& samples);

// synthVoice rounded to 16-bit samples, as a mono PCM WAV file at its rate.
std::vector<std::uint8_t> synthVoiceWav(const VoiceRecipe& voice);

// Contours.
F0Contour steadyF0(double hz);
// Linear in Hz from `fromHz` at `startSeconds` to `toHz` at `endSeconds`,
// constant outside.
F0Contour glideF0(double fromHz, double toHz, double startSeconds, double endSeconds);
// hz · (1 + depth · sin(2π · rateHz · t)), depth a fraction (0.03 = ±3 %).
F0Contour vibratoF0(double hz, double depth, double rateHz);
// `before` until `atSeconds`, `after` from then on.
F0Contour stepF0(double beforeHz, double afterHz, double atSeconds);
// `inner` inside [startSeconds, endSeconds), 0 (silence) outside.
F0Contour gatedF0(const F0Contour& inner, double startSeconds, double endSeconds);

// A sung line for longer fixtures: notes of 0.5 s on a repeating pattern of
// semitones above `baseHz`, each gliding in over 40 ms from the previous note,
// with 5.5 Hz vibrato of ±2 %, and a breath of 0.1 s of silence after every
// eighth note.
F0Contour melodyF0(double baseHz = 196.0);

// A note of a generated line placed in time: its start and end in seconds
// and its pitch as a MIDI number.
struct PlacedNote {
  double startSeconds;
  double endSeconds;
  int midi;
};

// A line sung to a beat: notes of 1 to 8 sixteenths at `bpm`, each followed
// by a rest of 0 to 2 sixteenths (drawn from `seed`), all starting on the
// sixteenth grid that begins `leadSeconds` in; pitches walk a pattern around
// MIDI 62. As many notes as end before `seconds`.
std::vector<PlacedNote> metricNotes(double bpm, double seconds, std::uint32_t seed,
                                    double leadSeconds = 0.25);

// A line sung without a beat: notes of 0.13 to 0.9 s, rests of 0 to 0.3 s,
// every length drawn from a continuous range (`seed`).
std::vector<PlacedNote> freeNotes(double seconds, std::uint32_t seed, double leadSeconds = 0.25);

// One note of a sung line: `hz` for `seconds` (0 Hz is a rest).
struct SungNote {
  double hz;
  double seconds;
};

// A line of notes, each gliding in from the previous sounding note over
// `glideSeconds` and carrying vibrato of ±`vibratoDepth` (a fraction) at
// `vibratoHz`; rests are silence.
F0Contour notesF0(std::vector<SungNote> notes, double glideSeconds = 0.04,
                  double vibratoDepth = 0.0, double vibratoHz = 5.5);

// Placed notes as a sung line for notesF0: rests fill the gaps (and the time
// before the first note).
std::vector<SungNote> sungLine(const std::vector<PlacedNote>& notes);

// Adds white Gaussian noise `snrDb` below the mean power of the nonzero
// samples, over the whole of `samples`.
void addNoiseAtSnr(std::vector<float>& samples, double snrDb, std::uint32_t seed);

// Adds white noise of the given peak to samples [first, last).
void addNoise(std::vector<float>& samples, std::size_t first, std::size_t last, double peak,
              std::uint32_t seed);

}  // namespace talvoro::testing
