// Proposals that listen to the signal: a note starts where its vowel starts,
// and a held note whose level wobbles stays one note. The tracks and the
// samples are written in code, frame by frame (10 ms frames at 16 kHz).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "transcription/syllable_proposals.h"

namespace talvoro {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int rate = 16000;
constexpr int frameSamples = 160;

double note(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// A take of `frames` frames: F0 from `hz(k)` (0 = unvoiced) and a level of
// `decibels(k)` relative to full voice, which both the volume track (two units
// a decibel over 40) and the samples (a sine following the F0) carry.
struct Take {
  std::vector<float> f0;
  std::vector<std::int8_t> volume;
  std::vector<float> samples;
  mutable std::vector<std::int16_t> pcm;  // the samples as a recording holds them
  Take(int frames, const std::function<double(int)>& hz,
       const std::function<double(int)>& decibels) {
    double phase = 0.0;
    for (int k = 0; k < frames; ++k) {
      const double f = hz(k);
      const double db = f > 0.0 ? decibels(k) : -200.0;
      f0.push_back(static_cast<float>(f));
      volume.push_back(static_cast<std::int8_t>(f > 0.0 ? std::lround(40.0 + 2.0 * db) : 0));
      const double amplitude = 10000.0 * std::pow(10.0, db / 20.0);
      for (int j = 0; j < frameSamples; ++j) {
        phase += 2.0 * pi * f / rate;
        samples.push_back(static_cast<float>(amplitude * std::sin(phase)));
      }
    }
  }
  ProposalTracks tracks(bool listen) const {
    ProposalTracks t{f0, volume, 0.01};
    if (listen) {
      pcm.resize(samples.size());
      for (std::size_t j = 0; j < samples.size(); ++j)
        pcm[j] = static_cast<std::int16_t>(std::clamp(std::lround(samples[j]), -32768L, 32767L));
      t.signal = {pcm, rate, static_cast<double>(frameSamples)};
    }
    return t;
  }
  std::vector<FrameRange> propose(bool listen) const {
    return proposeSyllables(tracks(listen), {0, static_cast<std::int32_t>(f0.size())}).syllables;
  }
  std::vector<FrameRange> propose(const std::vector<MoraOnset>& morae) const {
    return proposeSyllables(tracks(true), {0, static_cast<std::int32_t>(f0.size())}, morae)
        .syllables;
  }
};

// Two notes joined by a voiced consonant: the pitch moves to the second note
// at frame 58, its consonant is 12 dB quieter than the vowels over frames
// 58 .. 67 and its vowel starts at frame 68.
Take voicedConsonantJoin() {
  return Take(
      130, [](int k) { return k < 10 || k >= 120 ? 0.0
                              : k < 58           ? note(60)
                                                 : note(64); },
      [](int k) { return k >= 58 && k < 68 ? -12.0 : 0.0; });
}

TEST(VowelOnsets, AVoicedConsonantsDipEndsAtTheNextNote) {
  const std::vector<FrameRange> heard = voicedConsonantJoin().propose(true);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].start, 10);
  EXPECT_NEAR(heard[1].start, 68, 1);
  EXPECT_EQ(heard[0].end, heard[1].start);
  // From the tracks alone the boundary stays at the consonant.
  const std::vector<FrameRange> tracksOnly = voicedConsonantJoin().propose(false);
  ASSERT_EQ(tracksOnly.size(), 2u);
  EXPECT_LT(tracksOnly[1].start, 66);
}

// Two notes on two "vowels" (a second partial at 900 Hz, then at 2400 Hz,
// from frame 64 on), the pitch gliding from one to the other over frames
// 62 .. 87: the pitch alone parts them in the middle of the glide.
Take vowelChangeJoin() {
  Take take(
      170,
      [](int k) {
        if (k < 10 || k >= 160) return 0.0;
        const double t = std::clamp((k - 62) / 25.0, 0.0, 1.0);
        return note(60) * std::pow(note(62) / note(60), t);
      },
      [](int) { return 0.0; });
  double phase = 0.0;
  for (std::size_t j = 0; j < take.samples.size(); ++j) {
    if (take.f0[j / frameSamples] <= 0.0f) continue;
    phase += 2.0 * pi * (j < 64 * frameSamples ? 900.0 : 2400.0) / rate;
    take.samples[j] += static_cast<float>(3000.0 * std::sin(phase));
  }
  return take;
}

TEST(VowelOnsets, AChangeOfVowelStartsTheNextNote) {
  const Take take = vowelChangeJoin();
  const std::vector<FrameRange> tracksOnly = take.propose(false);
  ASSERT_EQ(tracksOnly.size(), 2u);
  EXPECT_GT(tracksOnly[1].start, 70);
  const std::vector<FrameRange> heard = take.propose(true);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard[1].start, 64, 2);
}

TEST(VowelOnsets, AVowelStartsBeforeTheHarmonicsSweepOfAFastGlide) {
  // A leap of ten semitones over frames 64 .. 72, its new vowel (a second
  // partial moving from 900 to 2400 Hz) from frame 64 on, and from frame 70,
  // late in the glide, a stronger change of the spectrum still (a
  // loud partial at 3500 Hz, as harmonics sweeping through a formant): the
  // note starts where its vowel does.
  Take take(
      170,
      [](int k) {
        if (k < 10 || k >= 160) return 0.0;
        return note(60 + 10.0 * std::clamp((k - 64) / 8.0, 0.0, 1.0));
      },
      [](int) { return 0.0; });
  double second = 0.0;
  double sweep = 0.0;
  for (std::size_t j = 0; j < take.samples.size(); ++j) {
    if (take.f0[j / frameSamples] <= 0.0f) continue;
    second += 2.0 * pi * (j < 64 * frameSamples ? 900.0 : 2400.0) / rate;
    take.samples[j] += static_cast<float>(3000.0 * std::sin(second));
    if (j < 70 * frameSamples) continue;
    sweep += 2.0 * pi * 3500.0 / rate;
    take.samples[j] += static_cast<float>(9000.0 * std::sin(sweep));
  }
  const std::vector<FrameRange> heard = take.propose(true);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard[1].start, 64, 2);
}

TEST(VowelOnsets, NoiseDoesNotHideAChangeOfVowel) {
  // The same join with white noise about 20 dB below the voice over the
  // whole take, pauses included: the noise moves every frame's envelope and
  // so the usual change, which a vowel change is compared with.
  Take take = vowelChangeJoin();
  std::uint32_t state = 12345u;
  const auto uniform = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 16777216.0 - 0.5;
  };
  for (float& sample : take.samples) {
    // A sum of uniforms is near enough to Gaussian; its deviation is 1.
    double sum = 0.0;
    for (int i = 0; i < 12; ++i) sum += uniform();
    sample += static_cast<float>(700.0 * sum);
  }
  const ProposalTracks tracks = take.tracks(true);
  const FrameRange all{0, static_cast<std::int32_t>(take.f0.size())};
  const std::vector<FrameRange> heard = proposeSyllables(tracks, all).syllables;
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard[1].start, 64, 2);
  // Compared with the noisy median as it is, the change is missed and the
  // boundary stays in the glide.
  ProposalSettings deaf;
  deaf.noiseShareOfChange = 0.0;
  const std::vector<FrameRange> unadapted =
      proposeSyllables(tracks, all, std::nullopt, deaf).syllables;
  ASSERT_EQ(unadapted.size(), 2u);
  EXPECT_GT(unadapted[1].start, 66);
}

TEST(VowelOnsets, WithoutADipTheBoundaryStaysWhereThePitchPutsIt) {
  const struct {
    std::string name;
    std::function<double(int)> decibels;
  } cases[] = {
      {"an even level", [](int) { return 0.0; }},
      // The level a vibrato moves through the formants: ±3 dB at 5 Hz.
      {"a slow swing of the level", [](int k) { return 3.0 * std::sin(2 * pi * 5.0 * k * 0.01); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Take take(
        130, [](int k) { return k < 10 || k >= 120 ? 0.0
                                : k < 60           ? note(60)
                                                   : note(64); },
        c.decibels);
    EXPECT_EQ(take.propose(true), take.propose(false));
    // The swing's troughs part no note.
    EXPECT_EQ(take.propose(false).size(), 2u);
  }
}

TEST(VowelOnsets, AHeldNoteWhoseLevelWobblesStaysOneNote) {
  const auto held = [](int k) { return k < 10 || k >= 310 ? 0.0 : note(62); };
  // A sustained sample's wobble: dips of about 8 dB six times a second.
  const Take wobbling(320, held,
                      [](int k) { return -4.0 + 4.0 * std::cos(2 * pi * 6.0 * k * 0.01); });
  EXPECT_EQ(wobbling.propose(true).size(), 1u);
  EXPECT_EQ(wobbling.propose(false).size(), 1u);
  // One dip of as much on an even level is a repeated syllable.
  const Take repeat(320, held, [](int k) { return k >= 150 && k < 156 ? -8.0 : 0.0; });
  EXPECT_EQ(repeat.propose(true).size(), 2u);
}

TEST(VowelOnsets, TheMoraeOfTheLyricsSayWhereTheirVowelsStart) {
  // One held pitch whose vowel changes at frame 90 (a second partial moves
  // from 900 to 2400 Hz): one note from the pitch, two with the lyrics あい.
  Take take(
      180, [](int k) { return k < 10 || k >= 170 ? 0.0 : note(62); }, [](int) { return 0.0; });
  double phase = 0.0;
  for (std::size_t j = 0; j < take.samples.size(); ++j) {
    if (take.f0[j / frameSamples] <= 0.0f) continue;
    phase += 2.0 * pi * (j < 90 * frameSamples ? 900.0 : 2400.0) / rate;
    take.samples[j] += static_cast<float>(3000.0 * std::sin(phase));
  }
  EXPECT_EQ(take.propose(true).size(), 1u);
  const std::vector<FrameRange> sung = take.propose({MoraOnset::vowel, MoraOnset::vowel});
  ASSERT_EQ(sung.size(), 2u);
  EXPECT_EQ(sung[0].start, 10);
  EXPECT_NEAR(sung[1].start, 90, 2);
  EXPECT_EQ(sung[1].end, 170);

  // Two notes joined by a voiced consonant, sung as かな: the second starts
  // at its vowel, as without the lyrics.
  const Take join = voicedConsonantJoin();
  EXPECT_EQ(join.propose({MoraOnset::unvoicedConsonant, MoraOnset::voicedConsonant}),
            join.propose(true));
}

TEST(VowelOnsets, ARepeatOnOnePitchIsHeardByItsDipAndItsNewVowel) {
  // One held pitch; a 5 dB dip (too shallow for the volume track alone) that
  // falls smoothly over frames 140 .. 148 and rises again by frame 150, and
  // from frame 148 on, in some cases, a new vowel (a second partial moving
  // from 900 to 2400 Hz) and a level that steps by some decibels over two
  // frames (vowels differ in loudness).
  const auto dip = [](double frame, double decibels) {
    if (frame < 140.0 || frame >= 150.0) return 0.0;
    if (frame >= 148.0) return -decibels * (150.0 - frame) / 2.0;
    return -decibels * 0.5 * (1.0 - std::cos(pi * (frame - 140.0) / 8.0));
  };
  const auto step = [](double frame, double decibels) {
    return decibels * std::clamp((frame - 148.0) / 2.0, 0.0, 1.0);
  };
  const auto sing = [&dip, &step](double dipDecibels, bool newVowel, double stepDecibels) {
    const auto level = [&](double frame) {
      return dip(frame, dipDecibels) + step(frame, stepDecibels);
    };
    Take take(
        300, [](int k) { return k < 10 || k >= 290 ? 0.0 : note(62); },
        [&](int k) { return level(k); });
    // The samples follow the dip sample by sample (a level that steps at
    // every frame would click).
    double phase = 0.0;
    double second = 0.0;
    for (std::size_t j = 0; j < take.samples.size(); ++j) {
      const double hz = take.f0[j / frameSamples];
      const double frame = static_cast<double>(j) / frameSamples;
      phase += 2.0 * pi * hz / rate;
      second += 2.0 * pi * (newVowel && frame >= 148.0 ? 2400.0 : 900.0) / rate;
      const double gain = hz > 0.0 ? std::pow(10.0, level(frame) / 20.0) : 0.0;
      take.samples[j] =
          static_cast<float>(gain * (10000.0 * std::sin(phase) + 3000.0 * std::sin(second)));
    }
    return take;
  };
  const struct {
    std::string name;
    double dipDecibels;
    bool newVowel;
    double stepDecibels;
    std::size_t notes;
    std::size_t tracksAlone;  // notes the tracks alone give
  } cases[] = {
      {"a dip and a new vowel", 5.0, true, 0.0, 2, 1},
      {"a dip on one vowel", 5.0, false, 0.0, 1, 1},
      {"a new vowel without a dip", 0.0, true, 0.0, 1, 1},
      {"a new vowel 6 dB quieter, without a dip", 0.0, true, -6.0, 2, 1},
      {"a new vowel 6 dB louder, without a dip", 0.0, true, 6.0, 2, 1},
      {"one vowel that turns 6 dB quieter", 0.0, false, -6.0, 1, 1},
      // Deep enough for the volume track, shallower than a consonant's: a
      // sustained sample's tremolo or release unless the spectrum changes.
      {"a 7 dB dip on one vowel", 7.0, false, 0.0, 1, 2},
      {"a 7 dB dip and a new vowel", 7.0, true, 0.0, 2, 2},
      {"a dip as deep as a consonant's on one vowel", 12.0, false, 0.0, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Take take = sing(c.dipDecibels, c.newVowel, c.stepDecibels);
    const std::vector<FrameRange> heard = take.propose(true);
    ASSERT_EQ(heard.size(), c.notes);
    if (c.notes == 2) {
      EXPECT_NEAR(heard[1].start, 148, 2);
    }
    EXPECT_EQ(take.propose(false).size(), c.tracksAlone);
  }
}

// Two notes joined as a nasal or an /l/ joins them: the pitch moves to the
// second note at frame 58, where the murmur starts; the vowels carry a
// strong partial at 2 kHz (their upper formants), which the murmur over
// frames 58 .. `vowelAt` - 1 lacks, on a level `dipDecibels` lower.
Take murmurJoin(int vowelAt, double dipDecibels, bool murmurLacksTheBand = true) {
  Take take(
      130, [](int k) { return k < 10 || k >= 120 ? 0.0
                              : k < 58           ? note(60)
                                                 : note(64); },
      [=](int k) { return k >= 58 && k < vowelAt ? -dipDecibels : 0.0; });
  double phase = 0.0;
  for (std::size_t j = 0; j < take.samples.size(); ++j) {
    const auto k = static_cast<int>(j / frameSamples);
    if (take.f0[static_cast<std::size_t>(k)] <= 0.0f) continue;
    phase += 2.0 * pi * 2000.0 / rate;
    if (murmurLacksTheBand && k >= 58 && k < vowelAt) continue;
    take.samples[j] += static_cast<float>(6000.0 * std::sin(phase));
  }
  return take;
}

TEST(VowelOnsets, AfterANasalsMurmurTheNoteStartsWhereTheVowelBandComesBack) {
  const struct {
    std::string name;
    int vowelAt;
    double dipDecibels;
    bool murmurLacksTheBand;
    int start;  // of the second note
  } cases[] = {
      {"a murmur of 80 ms on an even level", 66, 0.0, true, 66},
      {"a murmur of 50 ms, 2 dB quieter", 63, 2.0, true, 63},
      {"no murmur: the band goes on", 66, 0.0, false, 58},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Take take = murmurJoin(c.vowelAt, c.dipDecibels, c.murmurLacksTheBand);
    const std::vector<FrameRange> heard = take.propose(true);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[1].start, c.start, 2);
    EXPECT_EQ(heard[0].end, heard[1].start);
    // The lyrics (ら な) say a murmur comes, and find it as well.
    const std::vector<FrameRange> sung =
        take.propose({MoraOnset::voicedConsonant, MoraOnset::voicedConsonant});
    ASSERT_EQ(sung.size(), 2u);
    EXPECT_NEAR(sung[1].start, c.start, 2);
  }
}

TEST(VowelOnsets, AVoicedRunFarQuieterThanTheVoiceIsNoNote) {
  // Breath the tracker takes for voice over frames 10 .. 29, 35 dB below the
  // note sung over frames 50 .. 149; one 20 dB below is a soft note.
  for (const double breath : {-35.0, -20.0}) {
    SCOPED_TRACE(breath);
    const Take take(
        160, [](int k) { return (k >= 10 && k < 30) || (k >= 50 && k < 150) ? note(60) : 0.0; },
        [breath](int k) { return k < 30 ? breath : 0.0; });
    const std::vector<FrameRange> heard = take.propose(true);
    ASSERT_EQ(heard.size(), breath < -25.0 ? 1u : 2u);
    EXPECT_EQ(heard.back().start, 50);
    // From the tracks alone nothing tells breath from a soft note.
    EXPECT_EQ(take.propose(false).size(), 2u);
  }
}

TEST(VowelOnsets, AfterAPauseAVoicedConsonantsMoraStartsAtItsVowel) {
  // The voice sets in at frame 20 with a murmur 12 dB below the vowel whose
  // second partial glides from 300 to 1200 Hz until the vowel starts at
  // frame 28 (or, for the last case, a murmur as loud as the vowel).
  const auto sing = [](double murmurDecibels) {
    Take take(
        90, [](int k) { return k < 20 || k >= 80 ? 0.0 : note(57); },
        [murmurDecibels](int k) { return k < 28 ? murmurDecibels : 0.0; });
    double phase = 0.0;
    for (std::size_t j = 0; j < take.samples.size(); ++j) {
      if (take.f0[j / frameSamples] <= 0.0f) continue;
      const double t = std::clamp((static_cast<double>(j) / frameSamples - 20.0) / 8.0, 0.0, 1.0);
      phase += 2.0 * pi * (300.0 + 900.0 * t) / rate;
      const double amplitude = 3000.0 * std::pow(10.0, (t < 1.0 ? murmurDecibels : 0.0) / 20.0);
      take.samples[j] += static_cast<float>(amplitude * std::sin(phase));
    }
    return take;
  };
  const struct {
    std::string name;
    double murmurDecibels;
    MoraOnset onset;
    int start;
  } cases[] = {
      {"な: at the vowel", -12.0, MoraOnset::voicedConsonant, 28},
      {"か: where the voice sets in", -12.0, MoraOnset::unvoicedConsonant, 20},
      {"あ: where the voice sets in", -12.0, MoraOnset::vowel, 20},
      {"な without a quieter murmur: where the voice sets in", 0.0, MoraOnset::voicedConsonant, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Take take = sing(c.murmurDecibels);
    const std::vector<FrameRange> sung = take.propose({c.onset});
    ASSERT_EQ(sung.size(), 1u);
    EXPECT_NEAR(sung[0].start, c.start, 2);
    EXPECT_EQ(sung[0].end, 80);
  }
  // Without the lyrics nothing says a murmur comes: the note starts with the voice.
  const std::vector<FrameRange> heard = sing(-12.0).propose(true);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].start, 20);
}

TEST(VowelOnsets, AfterAPauseAVowelStartsWhereTheLevelRisesOutOfItsMurmur) {
  // A first note over frames 10 .. 49, then the voice stops for `gapFrames`
  // and sets in `murmurDecibels` below its vowel for 8 frames: on the vowel's
  // pitch and with its spectrum, as an /l/ before its vowel or a voice bar
  // may be (its spectrum tells nothing).
  const auto sing = [](int gapFrames, double murmurDecibels) {
    const int second = 50 + gapFrames;
    return Take(
        second + 70,
        [second](int k) {
          return k < 10 || (k >= 50 && k < second) || k >= second + 60 ? 0.0 : note(57);
        },
        [second, murmurDecibels](int k) {
          return k >= second && k < second + 8 ? murmurDecibels : 0.0;
        });
  };
  const struct {
    std::string name;
    int gapFrames;
    double murmurDecibels;
    MoraOnset onset;
    int offset;  // of the second note's start from where its voice sets in
  } cases[] = {
      {"ら after a rest: at the vowel", 30, -8.0, MoraOnset::voicedConsonant, 8},
      {"な after a longer rest: at the vowel", 60, -8.0, MoraOnset::voicedConsonant, 8},
      {"ら whose murmur is as loud as the vowel: with the voice", 30, -2.0,
       MoraOnset::voicedConsonant, 0},
      {"ら after a closure's gap: with the voice", 8, -8.0, MoraOnset::voicedConsonant, 0},
      {"だ with its voice bar heard far below the vowel: at the vowel", 30, -26.0,
       MoraOnset::voicedObstruent, 8},
      {"だ setting in near the vowel's level: with the voice", 30, -8.0, MoraOnset::voicedObstruent,
       0},
      {"か after a rest: with the voice", 30, -8.0, MoraOnset::unvoicedConsonant, 0},
      {"あ after a rest: with the voice", 30, -8.0, MoraOnset::vowel, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Take take = sing(c.gapFrames, c.murmurDecibels);
    const std::vector<FrameRange> sung = take.propose({MoraOnset::unvoicedConsonant, c.onset});
    ASSERT_EQ(sung.size(), 2u);
    EXPECT_EQ(sung[0], (FrameRange{10, 50}));
    EXPECT_NEAR(sung[1].start, 50 + c.gapFrames + c.offset, 1);
    EXPECT_EQ(sung[1].end, 50 + c.gapFrames + 60);
  }
  // Without lyrics only a murmur heard far below its vowel tells that one
  // comes; a note that sets in a little softer starts with the voice.
  const struct {
    double murmurDecibels;
    int start;
  } heardCases[] = {{-26.0, 88}, {-8.0, 80}};
  for (const auto& c : heardCases) {
    SCOPED_TRACE(c.murmurDecibels);
    const std::vector<FrameRange> heard = sing(30, c.murmurDecibels).propose(true);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[1].start, c.start, 1);
  }
}

TEST(VowelOnsets, WithLyricsAShortGapDoesNotDrawAnUnvoicedMoraOffTheRestAfterIt) {
  // A long note over frames 10 .. 109 with a voiced consonant's dip ending
  // at 60, a note on the same pitch after a gap of two frames where the
  // tracker lost the voice (the signal sings on), a rest, and a phrase from
  // 170 with a dip ending at 200. The lyrics (あ れ さ み) put れ at the dip
  // (its syllable spans the short gap) and さ after the rest; were the short
  // gap as clear a mark of an unvoiced consonant as the rest, the first
  // phrase would take さ and the long note two syllables.
  Take take(
      240,
      [](int k) {
        return k < 10 || (k >= 140 && k < 170) || k >= 230 ? 0.0 : k < 140 ? note(60) : note(62);
      },
      [](int k) { return (k >= 56 && k < 60) || (k >= 196 && k < 200) ? -12.0 : 0.0; });
  take.f0[110] = take.f0[111] = 0.0f;
  const std::vector<MoraOnset> morae{MoraOnset::vowel, MoraOnset::voicedConsonant,
                                     MoraOnset::unvoicedConsonant, MoraOnset::voicedConsonant};
  const auto starts = [&](const ProposalSettings& settings) {
    std::vector<std::int32_t> found;
    for (const FrameRange& r :
         proposeSyllables(take.tracks(true), {0, 240}, morae, settings).syllables)
      found.push_back(r.start);
    return found;
  };
  // The short gap counts for less than the rest; counted alike (the
  // shortest unvoiced consonant set to a frame), the phrase moves ahead.
  ProposalSettings everyGapAlike;
  everyGapAlike.unvoicedConsonantSeconds = 0.010;
  const struct {
    std::string name;
    ProposalSettings settings;
    std::vector<int> starts;
  } cases[] = {
      {"the short gap counts for less", {}, {10, 60, 170, 200}},
      {"every gap alike", everyGapAlike, {10, 60, 112, 170}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::int32_t> sung = starts(c.settings);
    ASSERT_EQ(sung.size(), c.starts.size());
    for (std::size_t i = 0; i < sung.size(); ++i) EXPECT_NEAR(sung[i], c.starts[i], 2) << i;
  }
}

TEST(VowelOnsets, WithLyricsAJoinWithoutAClearCueKeepsItsPhraseInPlace) {
  // Three syllables sung on one pitch over frames 10 .. 159, joined at 60 and
  // 110 by voiced consonants that dip the level by only 3 dB, then a pause
  // and a phrase that sets in at frame 200 with a murmur 40 dB below its
  // vowel, on a lower pitch, until the vowel starts at frame 220. The murmur
  // is no syllable, and the faint dips are where the first phrase's morae go
  // (within a few frames of the joins: such a dip marks no exact frame).
  const Take take(
      300,
      [](int k) {
        return k < 10 || (k >= 160 && k < 200) || k >= 290 ? 0.0
               : k < 160                                   ? note(60)
               : k < 220                                   ? note(55)
                                                           : note(62);
      },
      [](int k) {
        if (k >= 200) return k < 220 ? -40.0 : 0.0;
        const int fromJoin = std::min(std::abs(k - 58), std::abs(k - 108));
        return fromJoin < 3 ? -3.0 : 0.0;
      });
  const std::vector<MoraOnset> morae(4, MoraOnset::voicedConsonant);
  const std::vector<FrameRange> sung = take.propose(morae);
  ASSERT_EQ(sung.size(), 4u);
  const int starts[] = {10, 58, 108, 220};
  for (std::size_t i = 0; i < sung.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(sung[i].start, starts[i], 4);
  }
  EXPECT_EQ(sung[2].end, 160);
  EXPECT_EQ(sung[3].end, 290);
}

}  // namespace
}  // namespace talvoro
