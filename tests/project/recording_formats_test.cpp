// One sung take in every format a singer records in, imported and compared
// with the same take as a 16-bit PCM WAV: lossless encodings give the same
// samples, envelope and F0 track; lossy ones the same F0 within 1% on voiced
// frames away from the note changes.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "support/attached_project.h"
#include "support/recording_writer.h"
#include "support/synth_voice.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::TempDir;

constexpr double takeSeconds = 2.9;
constexpr double voiceFrom = 0.2;
constexpr double voiceTo = 2.7;

struct Encoding {
  const char* name;
  const char* extension;
  int format;  // libsndfile's major | subtype
  bool lossless;
};

const Encoding encodings[] = {
    {"Wav16", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
    {"Wav16Extensible", "wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, true},
    {"Wav24", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, true},
    {"Wav32", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, true},
    {"WavFloat", "wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, true},
    {"WavDouble", "wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, true},
    {"Flac16", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true},
    {"Flac24", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, true},
    {"Aiff16", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, true},
    {"OggVorbis", "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
    {"Mp3", "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, false},
    {"Opus", "opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, false},
};

struct FormatCase {
  Encoding encoding;
  int sampleRate;
  int channels;
};

std::string caseName(const FormatCase& c) {
  return std::string(c.encoding.name) + "_" + std::to_string(c.sampleRate) +
         (c.channels == 1 ? "_Mono" : "_Stereo");
}
void PrintTo(const FormatCase& c, std::ostream* out) { *out << caseName(c); }

std::vector<FormatCase> formatCases() {
  std::vector<FormatCase> cases;
  for (const Encoding& encoding : encodings) {
    for (const int rate : {44100, 48000}) {
      for (const int channels : {1, 2}) cases.push_back({encoding, rate, channels});
    }
  }
  return cases;
}

// The generated sung line between two silences; stereo puts it on the right,
// the channel the analysis takes, and half of it on the left.
std::vector<std::int16_t> sungTake(int sampleRate, int channels) {
  testing::VoiceRecipe voice;
  voice.sampleRate = sampleRate;
  voice.seconds = takeSeconds;
  voice.f0 = testing::gatedF0(testing::melodyF0(), voiceFrom, voiceTo);
  voice.formants = testing::vowelA();
  const std::vector<float> sung = testing::synthVoice(voice);
  std::vector<std::int16_t> samples;
  for (const float value : sung) {
    const auto sample = static_cast<std::int16_t>(std::lrint(value));
    if (channels == 2) samples.push_back(static_cast<std::int16_t>(sample / 2));
    samples.push_back(sample);
  }
  return samples;
}

// Frames near a note change, the voice's start or its end, where a shift of
// a few milliseconds moves F0 by more than the vibrato does.
bool nearANoteChange(std::size_t frame) {
  const double t = static_cast<double>(frame) * 0.01;
  for (double change = 0.0; change <= takeSeconds; change += 0.5) {
    if (std::abs(t - change) < 0.06) return true;
  }
  return std::abs(t - voiceFrom) < 0.06 || std::abs(t - voiceTo) < 0.06;
}

class RecordingFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RecordingFormats, TrackAsTheSixteenBitTakeDoes) {
  const FormatCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.path(std::string("take.") + c.encoding.extension);
  if (!testing::canWriteRecording(path, c.encoding.format, c.sampleRate, c.channels)) {
    GTEST_SKIP() << sf_version_string() << " writes no " << c.encoding.name << " at "
                 << c.sampleRate << " Hz here (Opus has no 44.1 kHz mode)";
  }
  const std::vector<std::int16_t> samples = sungTake(c.sampleRate, c.channels);
  testing::WavFormat layout;
  layout.sampleRate = static_cast<std::uint32_t>(c.sampleRate);
  layout.channels = static_cast<std::uint16_t>(c.channels);
  const std::string referencePath = dir.path("reference.wav");
  ASSERT_TRUE(testing::writeFile(referencePath, testing::makeWav16(layout, samples)));
  ASSERT_TRUE(testing::writeRecording(path, c.encoding.format, c.sampleRate, c.channels, samples));

  testing::AttachedProject reference;
  ASSERT_TRUE(reference.project.importWave(referencePath));
  testing::AttachedProject take;
  const OpenOutcome imported = take.project.importWave(path);
  ASSERT_TRUE(imported);
  EXPECT_FALSE(imported.outcome.notice);
  const VoiceProject& a = reference.project;
  const VoiceProject& b = take.project;
  EXPECT_EQ(b.recording().format().sampleRate, a.recording().format().sampleRate);
  EXPECT_EQ(b.recording().format().channels, a.recording().format().channels);
  EXPECT_EQ(b.recording().format().bitsPerSample, 16);

  if (c.encoding.lossless) {
    // The very same samples: the same envelope, signal and F0 track.
    EXPECT_EQ(b.recording().dataBytes(), a.recording().dataBytes());
    EXPECT_EQ(b.recording().envelopeMaxY(), a.recording().envelopeMaxY());
    EXPECT_EQ(b.recording().envelopeMinY(), a.recording().envelopeMinY());
    EXPECT_EQ(b.recording().signal().samples, a.recording().signal().samples);
  }

  const std::size_t frames = std::min(a.tracks().f0().size(), b.tracks().f0().size());
  ASSERT_GT(frames, 250u);
  std::size_t sameVoicing = 0;
  std::size_t comparable = 0;
  std::size_t referenceVoiced = 0;
  double worstRatio = 0;
  double worstHz = 0;
  for (std::size_t k = 0; k < frames; ++k) {
    const float ref = a.tracks().f0()[k];
    const float got = b.tracks().f0()[k];
    if ((ref > 0) == (got > 0)) ++sameVoicing;
    if (ref > 0 && !nearANoteChange(k)) ++referenceVoiced;
    if (ref > 0 && got > 0) {
      worstHz = std::max(worstHz, static_cast<double>(std::abs(got - ref)));
      if (!nearANoteChange(k)) {
        ++comparable;
        worstRatio = std::max(worstRatio, std::abs(got - ref) / static_cast<double>(ref));
      }
    }
  }
  RecordProperty("sameVoicing", std::to_string(sameVoicing) + "/" + std::to_string(frames));
  RecordProperty("worstF0Ratio", std::to_string(worstRatio));
  if (c.encoding.lossless) {
    EXPECT_GE(sameVoicing, frames * 99 / 100);
    EXPECT_LE(worstHz, 0.5);
  } else {
    EXPECT_GE(comparable, referenceVoiced * 9 / 10) << "the lossy take keeps its voiced frames";
    EXPECT_LE(worstRatio, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Takes, RecordingFormats, ::testing::ValuesIn(formatCases()),
                         [](const auto& info) { return caseName(info.param); });

// A float recording louder than full scale (a take normalised after a gain
// change) does not wrap round: its peaks sit at the top and the bottom row.
TEST(RecordingFormatsLoudFloat, PeaksBeyondFullScaleStayAtTheGraphsEdges) {
  std::vector<float> loud(8000);
  for (std::size_t i = 0; i < loud.size(); ++i) {
    loud[i] = static_cast<float>(1.8 * std::sin(2 * 3.14159265358979 * 220.0 * i / 8000.0));
  }
  TempDir dir;
  const std::string path = dir.path("loud.wav");
  ASSERT_TRUE(testing::writeRecordingFloats(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 1, loud));
  testing::AttachedProject fixture;
  VoiceProject& p = fixture.project;
  ASSERT_TRUE(p.importWave(path));
  // Clipped, not wrapped: beyond full scale a sample stays at the edge of its
  // own sign.
  for (std::size_t i = 0; i < loud.size(); ++i) {
    const float expected = loud[i] >= 1.0f    ? 32767.0f
                           : loud[i] <= -1.0f ? -32768.0f
                                              : std::floor(loud[i] * 32768.0f);
    ASSERT_EQ(p.recording().signal().samples[i], expected) << i;
  }
  EXPECT_EQ(
      *std::min_element(p.recording().envelopeMaxY().begin(), p.recording().envelopeMaxY().end()),
      1);
  EXPECT_EQ(
      *std::max_element(p.recording().envelopeMinY().begin(), p.recording().envelopeMinY().end()),
      130);
}

}  // namespace
}  // namespace talvoro
