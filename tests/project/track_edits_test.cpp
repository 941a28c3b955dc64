#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "project/attached_project.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::AttachedProject;

constexpr int frames = 100;

// F0 of frame i is 100 + i Hz, volume of frame i is 1 + i % 50.
void fillTracks(AttachedProject& fixture) {
  fixture.giveFrames(frames);
  for (int i = 0; i < frames; ++i) {
    fixture.project.f0Track[i] = 100.0f + static_cast<float>(i);
    fixture.project.volumeTrack[i] = static_cast<std::int8_t>(1 + i % 50);
  }
}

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
        ASSERT_EQ(fixture.project.f0Track[i], f0) << edit.name << ": " << c.name << " frame " << i;
        ASSERT_EQ(fixture.project.volumeTrack[i], volume)
            << edit.name << ": " << c.name << " frame " << i;
      }
    }
  }
}

TEST(TrackEdits, DoubleAndHalveScaleTheRangeAndKeepUnvoicedFrames) {
  for (const RangeCase& c : rangeCases) {
    AttachedProject fixture;
    fillTracks(fixture);
    fixture.project.f0Track[12] = 0.0f;
    std::vector<float> before = fixture.project.f0Track;

    fixture.project.doubleF0(c.a, c.b);
    for (int i = 0; i < frames; ++i) {
      const bool inRange = i >= c.first && i < c.end;
      ASSERT_EQ(fixture.project.f0Track[i], inRange ? before[i] * 2.0f : before[i]) << c.name;
    }
    fixture.project.halveF0(c.a, c.b);
    fixture.project.halveF0(c.a, c.b);
    fixture.project.doubleF0(c.a, c.b);
    EXPECT_EQ(fixture.project.f0Track, before) << c.name;
  }
}

TEST(TrackEdits, NeverReachPastAShorterTrack) {
  AttachedProject fixture;
  fillTracks(fixture);
  fixture.project.volumeTrack.resize(50);
  fixture.project.clearVolume(0.0f, 5.0f);
  EXPECT_EQ(fixture.project.volumeTrack, std::vector<std::int8_t>(50, 0));
}

TEST(Retrack, AFailedRunKeepsTheTrackerItsParametersAndTheTracks) {
  AttachedProject fixture;
  fillTracks(fixture);
  PitchTracker* previous = fixture.project.tracker.get();
  previous->params.f0Floor = 80.0f;
  previous->params.frameInterval = 0.02f;
  const std::vector<float> f0Before = fixture.project.f0Track;
  const std::vector<std::int8_t> volumeBefore = fixture.project.volumeTrack;
  fixture.host.editTexts[controlId::f0Floor] = "abc";  // reads as 0: the run refuses it
  fixture.host.editTexts[controlId::f0Ceiling] = "600";

  EXPECT_FALSE(fixture.project.retrack());

  EXPECT_FALSE(fixture.host.messages.empty());  // the tracker said why
  EXPECT_EQ(fixture.project.tracker.get(), previous);
  EXPECT_EQ(fixture.project.frameCount(), frames);
  EXPECT_EQ(fixture.project.tracker->params.f0Floor, 80.0f);
  EXPECT_EQ(fixture.project.tracker->params.frameInterval, 0.02f);
  EXPECT_EQ(fixture.project.f0Track, f0Before);
  EXPECT_EQ(fixture.project.volumeTrack, volumeBefore);
  EXPECT_EQ(fixture.host.editTexts[controlId::f0Floor], "abc");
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
  testing::WavSpec format;
  format.sampleRate = 16000;
  const std::string wav = dir.path("tone.wav");
  ASSERT_TRUE(testing::writeFile(wav, testing::makeWav16(format, tone())));

  AttachedProject fixture;
  ASSERT_TRUE(fixture.project.importWave(wav));
  const std::int32_t importedFrames = fixture.project.frameCount();
  ASSERT_GT(importedFrames, 50);
  const std::vector<std::int8_t> importedVolume = fixture.project.volumeTrack;

  // As if a project saved with a 20 ms interval had been loaded.
  const std::int32_t loadedFrames = importedFrames / 2;
  fixture.project.tracker->output.count = loadedFrames;
  fixture.project.tracker->params.frameInterval = 0.02f;
  fixture.project.f0Track.assign(static_cast<std::size_t>(loadedFrames), 1.0f);
  fixture.project.volumeTrack.assign(static_cast<std::size_t>(loadedFrames), 3);

  fixture.host.messages.clear();
  fixture.host.editTexts[controlId::f0Floor] = " 150.0";
  fixture.host.editTexts[controlId::f0Ceiling] = "400Hz";
  ASSERT_TRUE(fixture.project.retrack());

  EXPECT_TRUE(fixture.host.messages.empty());
  const PitchTracker& tracker = *fixture.project.tracker;
  EXPECT_EQ(tracker.params.f0Floor, 150.0f);
  EXPECT_EQ(tracker.params.f0Ceiling, 400.0f);
  EXPECT_EQ(tracker.params.frameInterval, 0.01f);
  EXPECT_TRUE(tracker.output.f0.empty());
  EXPECT_EQ(fixture.project.frameCount(), importedFrames);
  ASSERT_EQ(fixture.project.f0Track.size(), static_cast<std::size_t>(importedFrames));
  EXPECT_NEAR(fixture.project.f0Track[importedFrames / 2], 220.0f, 10.0f);
  EXPECT_EQ(fixture.project.volumeTrack, importedVolume);
  // The edit boxes keep exactly what was typed.
  EXPECT_EQ(fixture.host.editTexts[controlId::f0Floor], " 150.0");
  EXPECT_EQ(fixture.host.editTexts[controlId::f0Ceiling], "400Hz");
}

}  // namespace
}  // namespace talvoro
