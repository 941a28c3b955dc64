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
};

// The vowel "a" of a male-to-female middle voice.
std::vector<Formant> vowelA();
// The vowel "i".
std::vector<Formant> vowelI();

struct VoiceSpec {
  int sampleRate = 44100;
  double seconds = 1.0;
  F0Contour f0;
  std::vector<Formant> formants = vowelI();
  double peak = 12000.0;  // largest magnitude of the result
};

std::vector<float> synthVoice(const VoiceSpec& voice);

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

// Adds white noise of the given peak to samples [first, last).
void addNoise(std::vector<float>& samples, std::size_t first, std::size_t last, double peak,
              std::uint32_t seed);

}  // namespace talvoro::testing
