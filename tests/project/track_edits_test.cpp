#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/attached_project.h"
#include "support/track_frames.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::AttachedProject;

constexpr int frames = 100;

// F0 of frame i is 100 + i Hz, volume of frame i is 1 + i % 50.
void fillTracks(AttachedProject& fixture) {
  fixture.giveFrames(frames);
  for (int i = 0; i < frames; ++i) {
    setF0At(fixture.project.tracks(), i, 100.0f + static_cast<float>(i));
    setVolumeAt(fixture.project.tracks(), i, static_cast<std::int8_t>(1 + i % 50));
  }
}

// The bounds are half-open: 0.101 to 0.204 s rounds to 10 and 20 and changes frames 10 to 19. An
// end past the recording is held at 100, not 99, so the last frame can be edited although no
// syllable may contain it. First and end both 0 mean that no frame changes.
struct RangeCase {
  const char* name;
  float a;
  float b;
  int first;  // frames first .. end - 1 change
  int end;
};

// 100 frames; an empty range changes nothing.
const RangeCase rangeCases[] = {
    {"plain range", 0.101f, 0.204f, 10, 20},
    {"starts before the recording", -0.5f, 0.03f, 0, 3},
    {"ends past the recording", 0.95f, 2.0f, 95, 100},
    {"whole recording", -1.0f, 5.0f, 0, 100},
    {"empty selection", 0.5f, 0.5f, 0, 0},
    {"same frame at both ends", 0.101f, 0.104f, 0, 0},
    {"wholly past the recording", 1.5f, 2.0f, 0, 0},
    {"reversed selection", 0.5f, 0.2f, 0, 0},
};

TEST(TrackEdits, ClearF0AndClearVolumeTouchExactlyTheRange) {
  struct Edit {
    const char* name;
    std::function<void(VoiceProject&, float, float)> apply;
    bool onF0;
  };
  const Edit edits[] = {
      {"clearF0", [](VoiceProject& p, float a, float b) { p.clearF0(a, b); }, true},
      {"clearVolume", [](VoiceProject& p, float a, float b) { p.clearVolume(a, b); }, false},
  };
  for (const Edit& edit : edits) {
    for (const RangeCase& c : rangeCases) {
      AttachedProject fixture;
      fillTracks(fixture);
      edit.apply(fixture.project, c.a, c.b);
      for (int i = 0; i < frames; ++i) {
        const bool cleared = i >= c.first && i < c.end;
        const float f0 = cleared && edit.onF0 ? 0.0f : 100.0f + static_cast<float>(i);
        const int volume = cleared && !edit.onF0 ? 0 : 1 + i % 50;
        ASSERT_EQ(fixture.project.tracks().f0()[i], f0)
            << edit.name << ": " << c.name << " frame " << i;
        ASSERT_EQ(fixture.project.tracks().volume()[i], volume)
            << edit.name << ": " << c.name << " frame " << i;
      }
    }
  }
}

TEST(TrackEdits, DoubleAndHalveScaleTheRangeAndKeepUnvoicedFrames) {
  for (const RangeCase& c : rangeCases) {
    AttachedProject fixture;
    fillTracks(fixture);
    setF0At(fixture.project.tracks(), 12, 0.0f);
    std::vector<float> before = fixture.project.tracks().f0();

    fixture.project.doubleF0(c.a, c.b);
    for (int i = 0; i < frames; ++i) {
      const bool inRange = i >= c.first && i < c.end;
      ASSERT_EQ(fixture.project.tracks().f0()[i], inRange ? before[i] * 2.0f : before[i]) << c.name;
    }
    fixture.project.halveF0(c.a, c.b);
    fixture.project.halveF0(c.a, c.b);
    fixture.project.doubleF0(c.a, c.b);
    EXPECT_EQ(fixture.project.tracks().f0(), before) << c.name;
  }
}

TEST(TrackEdits, NeverReachPastAShorterTrack) {
  AttachedProject fixture;
  fillTracks(fixture);
  std::vector<std::int8_t> shorter = fixture.project.tracks().volume();
  shorter.resize(50);
  // A shorter track is padded to the frame count where it is set; the edit
  // then covers every frame of the range.
  fixture.project.tracks().setVolume(shorter);
  fixture.project.clearVolume(0.0f, 5.0f);
  EXPECT_EQ(fixture.project.tracks().volume(),
            std::vector<std::int8_t>(static_cast<std::size_t>(fixture.project.frameCount()), 0));
}

TEST(Retrack, AFailedRunKeepsTheTrackerItsParametersAndTheTracks) {
  AttachedProject fixture;
  fillTracks(fixture);
  F0Params settings;
  settings.f0FloorHz = 80.0f;
  settings.frameIntervalSeconds = 0.02f;
  setSettings(fixture.project.tracks(), settings);
  const PitchTracker* previous = fixture.project.tracks().tracker();
  const std::vector<float> f0Before = fixture.project.tracks().f0();
  const std::vector<std::int8_t> volumeBefore = fixture.project.tracks().volume();
  // A floor of 0 (what the window reads from "abc"): the run refuses it.
  const Outcome retracked = fixture.project.retrack({0.0f, 600.0f});
  EXPECT_FALSE(retracked);

  EXPECT_FALSE(retracked.warnings.empty());  // the tracker said why
  EXPECT_EQ(fixture.project.tracks().tracker(), previous);
  EXPECT_EQ(fixture.project.frameCount(), frames);
  EXPECT_EQ(fixture.project.tracks().tracker()->params.f0FloorHz, 80.0f);
  EXPECT_EQ(fixture.project.tracks().tracker()->params.frameIntervalSeconds, 0.02f);
  EXPECT_EQ(fixture.project.tracks().f0(), f0Before);
  EXPECT_EQ(fixture.project.tracks().volume(), volumeBefore);
}

// One second of a 220 Hz tone at 16 kHz, imported as a recording.
std::vector<std::int16_t> tone() {
  std::vector<std::int16_t> samples(16000);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(
        12000.0 * std::sin(2.0 * 3.14159265358979 * 220.0 * static_cast<double>(i) / 16000.0));
  }
  return samples;
}

TEST(Retrack, ASuccessfulRunReplacesF0AndRebuildsAVolumeTrackOfAnotherLength) {
  testing::TempDir dir;
  testing::WavFormat format;
  format.sampleRate = 16000;
  const std::string wav = dir.path("tone.wav");
  ASSERT_TRUE(testing::writeFile(wav, testing::makeWav16(format, tone())));

  AttachedProject fixture;
  ASSERT_TRUE(fixture.project.importWave(wav));
  EXPECT_TRUE(fixture.host.messages.empty());
  const std::int32_t importedFrames = fixture.project.frameCount();
  ASSERT_GT(importedFrames, 50);
  const std::vector<std::int8_t> importedVolume = fixture.project.tracks().volume();

  // As if a project saved with a 20 ms interval had been loaded.
  const std::int32_t loadedFrames = importedFrames / 2;
  F0Params twentyMilliseconds;
  twentyMilliseconds.frameIntervalSeconds = 0.02f;
  fixture.project.tracks().restore(
      twentyMilliseconds, loadedFrames,
      std::vector<float>(static_cast<std::size_t>(loadedFrames), 1.0f),
      std::vector<std::int8_t>(static_cast<std::size_t>(loadedFrames), 3));

  ASSERT_TRUE(fixture.project.retrack({150.0f, 400.0f}));

  EXPECT_TRUE(fixture.host.messages.empty());
  const PitchTracker& tracker = *fixture.project.tracks().tracker();
  EXPECT_EQ(tracker.params.f0FloorHz, 150.0f);
  EXPECT_EQ(tracker.params.f0CeilingHz, 400.0f);
  EXPECT_EQ(tracker.params.frameIntervalSeconds, 0.01f);
  EXPECT_TRUE(tracker.output.f0.empty());
  EXPECT_EQ(fixture.project.frameCount(), importedFrames);
  ASSERT_EQ(fixture.project.tracks().f0().size(), static_cast<std::size_t>(importedFrames));
  EXPECT_NEAR(fixture.project.tracks().f0()[importedFrames / 2], 220.0f, 10.0f);
  EXPECT_EQ(fixture.project.tracks().volume(), importedVolume);
}

}  // namespace
}  // namespace talvoro
