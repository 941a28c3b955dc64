#include "support/synth_voice.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "support/wav_fixture.h"

namespace talvoro::testing {

namespace {

constexpr double pi = 3.14159265358979323846;

struct Resonator {
  double a0 = 0, b1 = 0, b2 = 0, y1 = 0, y2 = 0;
  Resonator(double frequency, double bandwidth, double rate) { tune(frequency, bandwidth, rate); }
  // New coefficients; the filter's memory is kept, so the sound runs on.
  void tune(double frequency, double bandwidth, double rate) {
    const double r = std::exp(-pi * bandwidth / rate);
    b1 = 2.0 * r * std::cos(2.0 * pi * frequency / rate);
    b2 = -r * r;
    a0 = 1.0 - b1 - b2;  // unit gain at 0 Hz
  }
  double step(double x) {
    const double y = a0 * x + b1 * y1 + b2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Resonators of the formants below 0.45 of the rate, which the rate can hold.
bool heldAt(const Formant& formant, int rate) { return formant.frequencyHz < 0.45 * rate; }

std::vector<Resonator> formantFilters(const std::vector<Formant>& formants, int rate) {
  std::vector<Resonator> filters;
  for (const Formant& formant : formants) {
    if (heldAt(formant, rate)) filters.emplace_back(formant.frequencyHz, formant.bandwidthHz, rate);
  }
  return filters;
}

// Formants that move: the voice's and the breath's filters (made from `first`)
// are tuned again to `now` wherever a formant differs from the `tuned` ones,
// which then become `now`.
void retuneFilters(const std::vector<Formant>& first, std::vector<Formant>& tuned,
                   std::vector<Formant> now, int rate, std::vector<Resonator>& voiceFilters,
                   std::vector<Resonator>& noiseFilters) {
  std::size_t k = 0;
  for (std::size_t j = 0; j < now.size() && k < voiceFilters.size(); ++j) {
    if (!heldAt(first[j], rate)) continue;
    if (now[j].frequencyHz != tuned[j].frequencyHz || now[j].bandwidthHz != tuned[j].bandwidthHz) {
      voiceFilters[k].tune(now[j].frequencyHz, now[j].bandwidthHz, rate);
      if (k < noiseFilters.size())
        noiseFilters[k].tune(now[j].frequencyHz, now[j].bandwidthHz, rate);
    }
    ++k;
  }
  tuned = std::move(now);
}

// Pulse train: one impulse each time the phase passes a whole period, split
// between the two samples around its exact time.
struct PulseTrain {
  double phase = 0.0;
  double nextPulse = 0.0;  // carried to the next sample

  // This sample's share of the pulses at F0 `f`; an unvoiced sample (f not
  // above 0) starts the phase again.
  double step(double f, int rate) {
    double pulse = nextPulse;
    nextPulse = 0.0;
    if (!(f > 0.0)) {
      phase = 0.0;
      return pulse;
    }
    const double advance = f / rate;
    const double next = phase + advance;
    if (next >= 1.0) {
      const double fraction = (1.0 - phase) / advance;  // of the way to the next sample
      pulse += 1.0 - fraction;
      nextPulse = fraction;
    }
    phase = next - std::floor(next);
    return pulse;
  }
};

// Aspiration: noise opened and closed with the glottal phase, through the
// breath's own formant filters.
struct Aspiration {
  explicit Aspiration(unsigned seed, std::vector<Resonator> formantFilters)
      : generator(seed), filters(std::move(formantFilters)) {}

  double step(double phase) {
    const double noise = distribution(generator) * 0.5 * (1.0 + std::cos(2.0 * pi * phase));
    double y = noise - previous;
    previous = noise;
    for (Resonator& r : filters) y = r.step(y);
    return y;
  }

  std::mt19937 generator;
  std::normal_distribution<double> distribution{0.0, 1.0};
  double previous = 0.0;
  std::vector<Resonator> filters;
};

// Mixes `breath` into `samples` at the voice's harmonics-to-noise ratio, over
// the whole take or (breathFollowsVoice) over the 25 ms around each sample;
// returns the largest magnitude of the mix.
double mixBreath(std::vector<float>& samples, const std::vector<double>& breath,
                 const VoiceRecipe& voice) {
  const std::size_t n = samples.size();
  double voicePower = 0.0;
  double breathPower = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    voicePower += static_cast<double>(samples[i]) * samples[i];
    breathPower += breath[i] * breath[i];
  }
  const double below = std::pow(10.0, -voice.breathHnrDb / 10.0);
  const double gain = breathPower > 0.0 ? std::sqrt(voicePower / breathPower * below) : 0.0;
  // Running sums of both powers for the level around each sample.
  std::vector<double> voiceSum;
  std::vector<double> breathSum;
  const auto reach = static_cast<std::size_t>(0.025 * voice.sampleRate);
  if (voice.breathFollowsVoice) {
    voiceSum.assign(n + 1, 0.0);
    breathSum.assign(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      voiceSum[i + 1] = voiceSum[i] + static_cast<double>(samples[i]) * samples[i];
      breathSum[i + 1] = breathSum[i] + breath[i] * breath[i];
    }
  }
  const auto gainAt = [&](std::size_t i) {
    if (!voice.breathFollowsVoice) return gain;
    const std::size_t from = i > reach ? i - reach : 0;
    const std::size_t to = std::min(n, i + reach + 1);
    const double v = voiceSum[to] - voiceSum[from];
    const double b = breathSum[to] - breathSum[from];
    return b > 0.0 ? std::sqrt(v / b * below) : 0.0;
  };
  double largest = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double value = samples[i] + gainAt(i) * breath[i];
    samples[i] = static_cast<float>(value);
    largest = std::max(largest, std::fabs(value));
  }
  return largest;
}

}  // namespace

std::vector<Formant> vowelA() { return {{750, 90}, {1200, 110}, {2600, 160}, {3400, 250}}; }
std::vector<Formant> vowelI() { return {{300, 60}, {2300, 120}, {3000, 170}, {3600, 250}}; }

std::vector<Formant> vowelFormants(Vowel vowel) {
  switch (vowel) {
    case Vowel::a:
      return vowelA();
    case Vowel::i:
      return vowelI();
    case Vowel::u:
      return {{350, 70}, {1300, 110}, {2500, 160}, {3400, 250}};
    case Vowel::e:
      return {{450, 70}, {1900, 110}, {2600, 160}, {3500, 250}};
    case Vowel::o:
      return {{450, 70}, {850, 90}, {2600, 160}, {3400, 250}};
  }
  return vowelA();
}

const char* vowelKana(Vowel vowel) {
  switch (vowel) {
    case Vowel::a:
      return "あ";
    case Vowel::i:
      return "い";
    case Vowel::u:
      return "う";
    case Vowel::e:
      return "え";
    case Vowel::o:
      return "お";
  }
  return "あ";
}

std::vector<float> synthVoice(const VoiceRecipe& voice) {
  const int rate = voice.sampleRate;
  const auto n = static_cast<std::size_t>(std::llround(voice.seconds * rate));
  std::vector<float> samples(n, 0.0f);

  // Glottal source with the usual −12 dB per octave tilt (two one-pole
  // low-passes), lip radiation (+6 dB per octave) and formants.
  const double pole = std::exp(-2.0 * pi * voice.sourceCornerHz / rate);
  const std::vector<Formant> firstFormants =
      voice.formantsAt ? voice.formantsAt(0.0) : voice.formants;
  std::vector<Resonator> filters = formantFilters(firstFormants, rate);
  std::vector<Formant> tuned = firstFormants;

  PulseTrain pulses;
  double smooth = 0.0;
  double glottal = 0.0;
  double previous = 0.0;
  double largest = 0.0;
  // Aspiration, kept apart until it is mixed in at its level.
  const bool breathy = voice.breathHnrDb > 0.0;
  std::vector<double> breath(breathy ? n : 0, 0.0);
  Aspiration aspiration(voice.breathSeed, filters);
  for (std::size_t i = 0; i < n; ++i) {
    const double f = voice.f0 ? voice.f0(static_cast<double>(i) / rate) : 0.0;
    const bool voiced = f > 0.0;
    if (voice.formantsAt) {
      retuneFilters(firstFormants, tuned, voice.formantsAt(static_cast<double>(i) / rate), rate,
                    filters, aspiration.filters);
    }
    const double pulse = pulses.step(f, rate);
    if (breathy && voiced) breath[i] = aspiration.step(pulses.phase);
    smooth = pole * smooth + (1.0 - pole) * pulse;
    glottal = pole * glottal + (1.0 - pole) * smooth;
    double x = glottal - previous;
    previous = glottal;
    for (Resonator& r : filters) x = r.step(x);
    const double value = voiced ? x : 0.0;
    samples[i] = static_cast<float>(value);
    largest = std::max(largest, std::fabs(value));
  }
  if (breathy) largest = mixBreath(samples, breath, voice);

  const double scale = largest > 0.0 ? voice.peak / largest : 0.0;
  for (float& v : samples) v = static_cast<float>(v * scale);
  return samples;
}

std::vector<std::int16_t> pcm16(const std::vector<float>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    pcm[i] = static_cast<std::int16_t>(std::clamp(std::lround(samples[i]), -32768L, 32767L));
  }
  return pcm;
}

std::vector<std::uint8_t> synthVoiceWav(const VoiceRecipe& voice) {
  WavFormat layout;
  layout.sampleRate = static_cast<std::uint32_t>(voice.sampleRate);
  return makeWav16(layout, pcm16(synthVoice(voice)));
}

F0Contour steadyF0(double hz) {
  return [hz](double) { return hz; };
}

F0Contour glideF0(double fromHz, double toHz, double startSeconds, double endSeconds) {
  return [=](double t) {
    if (t <= startSeconds) return fromHz;
    if (t >= endSeconds) return toHz;
    // Equal start and end times never get here, as one of the two tests above then catches t, so
    // the divisor is not 0.
    return fromHz + (toHz - fromHz) * (t - startSeconds) / (endSeconds - startSeconds);
  };
}

F0Contour vibratoF0(double hz, double depth, double rateHz) {
  // The depth is a fraction of the pitch: 0.01 moves 440 Hz by 4.4 Hz either way.
  return [=](double t) { return hz * (1.0 + depth * std::sin(2.0 * pi * rateHz * t)); };
}

F0Contour stepF0(double beforeHz, double afterHz, double atSeconds) {
  return [=](double t) { return t < atSeconds ? beforeHz : afterHz; };
}

F0Contour gatedF0(const F0Contour& inner, double startSeconds, double endSeconds) {
  // The closure holds a copy of `inner`, so a temporary contour may be passed in. The end time
  // itself is already silent.
  return [=](double t) { return t >= startSeconds && t < endSeconds ? inner(t) : 0.0; };
}

F0Contour melodyF0(double baseHz) {
  static constexpr int pattern[16] = {0, 2, 4, 5, 7, 9, 7, 5, 4, 2, 0, 4, 7, 12, 7, 4};
  return [baseHz](double t) {
    constexpr double noteSeconds = 0.5;
    const auto note = static_cast<long long>(t / noteSeconds);
    const double within = t - static_cast<double>(note) * noteSeconds;
    // Every eighth note ends in a 0.1 s breath, the first from 3.9 to 4.0 s.
    if (note % 8 == 7 && within >= noteSeconds - 0.1) return 0.0;
    const auto semitone = [&](long long k) { return pattern[((k % 16) + 16) % 16]; };
    double step = semitone(note);
    if (within < 0.04 && note > 0) {
      const double from = semitone(note - 1);
      // Glides in semitones rather than Hz over the first 0.04 s, starting from the previous
      // note's step.
      step = from + (step - from) * within / 0.04;
    }
    const double hz = baseHz * std::pow(2.0, step / 12.0);
    return hz * (1.0 + 0.02 * std::sin(2.0 * pi * 5.5 * t));
  };
}

std::vector<PlacedNote> metricNotes(double bpm, double seconds, std::uint32_t seed,
                                    double leadSeconds) {
  static constexpr int pattern[12] = {0, 2, 4, 2, 5, 4, 7, 5, 4, 2, -1, 0};
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> length(1, 8);
  std::uniform_int_distribution<int> rest(0, 2);
  // A quarter of a beat: 60 / bpm / 4, or 0.125 s at 120 bpm.
  const double sixteenth = 15.0 / bpm;
  std::vector<PlacedNote> notes;
  long long step = 0;
  for (int k = 0;; ++k) {
    const int steps = length(generator);
    // Worked out from a whole count of sixteenths, so rounding does not build up and late notes
    // stay on the grid.
    const double start = leadSeconds + static_cast<double>(step) * sixteenth;
    const double end = start + steps * sixteenth;
    // A note that would pass the end is dropped, not shortened, and ends the list.
    if (end > seconds) break;
    notes.push_back({start, end, 62 + pattern[k % 12]});
    step += steps + rest(generator);
  }
  return notes;
}

std::vector<PlacedNote> freeNotes(double seconds, std::uint32_t seed, double leadSeconds) {
  static constexpr int pattern[12] = {0, 2, 4, 2, 5, 4, 7, 5, 4, 2, -1, 0};
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> length(0.13, 0.9);
  std::uniform_real_distribution<double> rest(0.0, 0.3);
  std::vector<PlacedNote> notes;
  double start = leadSeconds;
  for (int k = 0;; ++k) {
    // Lengths are at least 0.13 s, so the start keeps moving on and the loop ends.
    const double end = start + length(generator);
    if (end > seconds) break;
    notes.push_back({start, end, 62 + pattern[k % 12]});
    start = end + rest(generator);
  }
  return notes;
}

F0Contour notesF0(std::vector<SungNote> notes, double glideSeconds, double vibratoDepth,
                  double vibratoHz) {
  // Adds up the lengths from the first note on each call and keeps no state, so times may be asked
  // for in any order.
  return [notes = std::move(notes), glideSeconds, vibratoDepth, vibratoHz](double t) {
    double start = 0.0;
    double previousHz = 0.0;
    for (const SungNote& note : notes) {
      const double end = start + note.seconds;
      if (t < end) {
        if (note.hz <= 0.0) return 0.0;
        const double within = t - start;
        double hz = note.hz;
        if (previousHz > 0.0 && within < glideSeconds) {
          // The glide begins at the onset and moves by equal ratios: halfway from 220 to 440 Hz it
          // is at about 311. After a rest previousHz is 0 and the note starts straight on its
          // pitch.
          hz = previousHz * std::pow(note.hz / previousHz, within / glideSeconds);
        }
        return hz * (1.0 + vibratoDepth * std::sin(2.0 * pi * vibratoHz * t));
      }
      previousHz = note.hz;
      start = end;
    }
    return 0.0;
  };
}

std::vector<SungNote> sungLine(const std::vector<PlacedNote>& notes) {
  std::vector<SungNote> line;
  double at = 0.0;
  for (const PlacedNote& note : notes) {
    // A gap becomes a rest of 0 Hz, because notesF0 knows lengths and no start times. Notes at
    // 0.5–1.0 and 1.0–1.5 s give a rest and two notes, 0.5 s each.
    if (note.startSeconds > at) line.push_back({0.0, note.startSeconds - at});
    line.push_back(
        {440.0 * std::pow(2.0, (note.midi - 69) / 12.0), note.endSeconds - note.startSeconds});
    at = note.endSeconds;
  }
  return line;
}

void addNoiseAtSnr(std::vector<float>& samples, double snrDb, std::uint32_t seed) {
  double power = 0.0;
  std::size_t sounding = 0;
  for (const float v : samples) {
    // Pauses are left out of the level, so a take with long silences gets no less noise. The noise
    // itself goes on all samples, pauses included.
    if (v == 0.0f) continue;
    power += static_cast<double>(v) * v;
    ++sounding;
  }
  if (sounding == 0) return;
  // The noise's deviation is the sounding parts' RMS lowered by snrDb: at 20 dB, a tenth of it.
  const double deviation =
      std::sqrt(power / static_cast<double>(sounding)) * std::pow(10.0, -snrDb / 20.0);
  std::mt19937 generator(seed);
  std::normal_distribution<double> gaussian(0.0, deviation);
  for (float& v : samples) v = static_cast<float>(v + gaussian(generator));
}

void addNoise(std::vector<float>& samples, std::size_t first, std::size_t last, double peak,
              std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-peak, peak);
  // `last` is exclusive and cut to the sample count, so a range reaching past the end is allowed.
  for (std::size_t i = first; i < std::min(last, samples.size()); ++i) {
    samples[i] += static_cast<float>(uniform(generator));
  }
}

}  // namespace talvoro::testing
