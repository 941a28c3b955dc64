// Playback through the virtual sound device: what is heard, when the worker
// stops the buffer, and the hand-over between the user interface and the
// worker. The worker's time moves only with its own sleeps, so every figure
// here is exact.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "playback_rig.h"
#include "project/voice_project.h"
#include "support/attached_project.h"
#include "support/instant_sound_device.h"
#include "support/open_descriptors.h"
#include "support/recording_writer.h"

namespace talvoro::testing {
namespace {

constexpr std::int64_t playStart = PlaybackRig::startMicroseconds;

bool allEqual(const std::vector<std::uint8_t>& bytes, std::size_t from, std::uint8_t value) {
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                     [value](std::uint8_t b) { return b == value; });
}

// Plays from..to and checks that exactly data[startByte, startByte + rangeBytes)
// is heard, then silence up to the stop.
struct HeardCase {
  const char* name;
  WavFormat layout;
  float seconds;  // length of the recording
  float from;
  float to;
  std::int32_t startByte;
  std::int32_t rangeBytes;
};

WavFormat format(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  WavFormat layout;
  layout.channels = channels;
  layout.sampleRate = rate;
  layout.bitsPerSample = bits;
  return layout;
}

TEST(StreamPlayback, HearsExactlyTheRangeThenSilence) {
  const HeardCase cases[] = {
      // 176400 bytes per second, block align 4.
      {"from 0.5 s", stereo16(), 3.0f, 0.5f, 0.75f, 88200, 44100},
      {"from 0.10001 s, rounded down to a frame", stereo16(), 3.0f, 0.10001f, 0.2f, 17640, 17640},
      {"past the recording's end", stereo16(), 3.0f, 2.9f, 4.0f, 511560, 17640},
      {"before the recording's start", stereo16(), 3.0f, -0.5f, 0.25f, 0, 44100},
      {"end not a number", stereo16(), 3.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(), 88200,
       0},
      {"longer than the ring", stereo16(), 4.0f, 0.0f, 2.5f, 0, 441000},
      {"8-bit mono", format(1, 8000, 8), 3.0f, 0.25f, 1.5f, 2000, 10000},
      {"16-bit mono", format(1, 22050, 16), 3.0f, 1.0f, 1.2f, 44100, 8820},
      {"8-bit stereo", format(2, 11025, 8), 3.0f, 0.5f, 0.6f, 11024, 2206},
  };
  for (const HeardCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t blockAlign = c.layout.channels * c.layout.bitsPerSample / 8;
    const std::uint32_t rate = c.layout.sampleRate * blockAlign;
    PlaybackRig rig(c.layout, patternBytes(static_cast<std::size_t>(c.seconds * rate)));
    ASSERT_TRUE(rig.play(c.from, c.to));
    ASSERT_TRUE(waitUntilFinished(rig.player));
    rig.player.stop();

    const VirtualBufferRecord& buffer = rig.buffer(0);
    EXPECT_EQ(buffer.ringBytes, 2 * rate);
    const std::vector<std::uint8_t>& heard = buffer.heard;
    ASSERT_GT(heard.size(), static_cast<std::size_t>(c.rangeBytes));
    EXPECT_TRUE(
        std::equal(heard.begin(), heard.begin() + c.rangeBytes, rig.data.begin() + c.startByte));
    const std::uint8_t silence = c.layout.bitsPerSample == 8 ? 128 : 0;
    EXPECT_TRUE(allEqual(heard, static_cast<std::size_t>(c.rangeBytes), silence));
  }
}

// A data chunk that ends in part of a sample frame: a range that starts after
// the chunk's end hands out nothing, not even that last partial frame.
TEST(StreamPlayback, RangeAfterARaggedDataChunkIsSilent) {
  PlaybackRig rig(stereo16(), patternBytes(176400 + 2));
  ASSERT_TRUE(rig.play(1.5f, 2.0f));
  ASSERT_TRUE(waitUntilFinished(rig.player));
  rig.player.stop();
  const std::vector<std::uint8_t>& heard = rig.buffer(0).heard;
  ASSERT_FALSE(heard.empty());
  EXPECT_TRUE(allEqual(heard, 0, 0));
}

// The buffer stops on the third short fill, made when the cursor (read every
// 100 ms) has entered the first all-silent section.
TEST(StreamPlayback, StopsAtTheFirstSilentSection) {
  struct Case {
    float to;  // from 0.5 s
    std::int64_t stopAfterMicroseconds;
  };
  const Case cases[] = {
      {0.5f, 1'100'000},  // empty range: both sections silent
      {1.0f, 1'100'000},  // 0.5 s: ends inside the first section
      {1.5f, 2'100'000},  // exactly 1 s: the second section is the first silent one
      {2.0f, 2'100'000}, {2.5f, 3'100'000},  // exactly 2 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    PlaybackRig rig(stereo16(), patternBytes(176400 * 4));
    ASSERT_TRUE(rig.play(0.5f, c.to));
    ASSERT_TRUE(waitUntilFinished(rig.player));
    rig.player.stop();
    const VirtualBufferRecord& buffer = rig.buffer(0);
    EXPECT_EQ(buffer.playMicroseconds, playStart);
    EXPECT_EQ(buffer.stopMicroseconds - playStart, c.stopAfterMicroseconds);
    EXPECT_EQ(buffer.heard.size(),
              static_cast<std::size_t>(c.stopAfterMicroseconds / 1000 * 1764 / 10));
    EXPECT_GE(buffer.releaseMicroseconds, buffer.stopMicroseconds);
    // The cursor is read every 100 ms.
    for (std::size_t i = 1; i < buffer.cursorReadMicroseconds.size(); ++i) {
      const std::int64_t gap =
          buffer.cursorReadMicroseconds[i] - buffer.cursorReadMicroseconds[i - 1];
      EXPECT_TRUE(gap == 0 || gap == 100'000) << i << ": " << gap;
    }
  }
}

TEST(StreamPlayback, FillsTheRingOneSectionAtATime) {
  PlaybackRig rig(stereo16(), patternBytes(176400 * 5));
  ASSERT_TRUE(rig.play(0.0f, 3.0f));
  ASSERT_TRUE(waitUntilFinished(rig.player));
  rig.player.stop();
  // Both halves before the start, then the half the cursor has left, until the
  // third short fill at 4.1 s.
  const std::vector<std::uint32_t> expected = {0, 176400, 0, 176400, 0, 176400};
  EXPECT_EQ(rig.buffer(0).lockOffsets, expected);
  EXPECT_EQ(rig.buffer(0).stopMicroseconds - playStart, 4'100'000);
}

TEST(StreamPlayback, StopDuringAWaitIsHonouredWithinOneStep) {
  PlaybackRig rig(stereo16(), patternBytes(176400 * 5));
  WorkerPark park;
  // Halfway through a 10 ms sleep of the wait for the cursor.
  const std::int64_t requestAt = playStart + 1'105'000;
  parkWorkerAt(rig.clock, rig.player, park, requestAt);
  ASSERT_TRUE(rig.play(0.0f, 4.0f));
  ASSERT_TRUE(park.waitUntilReached());

  const int descriptorsPlaying = openDescriptorCount();
  rig.player.stop();

  // stop returned only after the worker had stopped and released the buffer
  // and handed the player back; the recording's file is closed.
  const std::vector<std::string> events = rig.sound->events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "release 1");
  const VirtualBufferRecord& buffer = rig.buffer(0);
  EXPECT_GT(buffer.releaseMicroseconds, requestAt);
  EXPECT_LE(buffer.releaseMicroseconds, requestAt + 10'000);
  EXPECT_EQ(buffer.stopMicroseconds, buffer.releaseMicroseconds);
  EXPECT_EQ(rig.player.state(), PlayState::finished);
  EXPECT_EQ(openDescriptorCount(), descriptorsPlaying - 1);
  EXPECT_TRUE(std::equal(buffer.heard.begin(), buffer.heard.end(), rig.data.begin()));
}

TEST(StreamPlayback, NewPlaybackWaitsForTheOldWorker) {
  PlaybackRig rig(stereo16(), patternBytes(176400 * 5));
  WorkerPark park;
  parkWorkerAt(rig.clock, rig.player, park, playStart + 505'000);
  ASSERT_TRUE(rig.play(0.0f, 4.0f));
  ASSERT_TRUE(park.waitUntilReached());

  ASSERT_TRUE(rig.play(1.0f, 1.5f));
  ASSERT_TRUE(waitUntilFinished(rig.player));
  rig.player.stop();

  const std::vector<std::string> expected = {"create 1", "play 1", "stop 1", "release 1",
                                             "create 2", "play 2", "stop 2", "release 2"};
  EXPECT_EQ(rig.sound->events(), expected);
  EXPECT_EQ(rig.buffer(0).releaseMicroseconds, playStart + 510'000);
  // The second playback starts where the first one ended, with its own range.
  EXPECT_EQ(rig.buffer(1).playMicroseconds, playStart + 510'000);
  const std::vector<std::uint8_t>& heard = rig.buffer(1).heard;
  ASSERT_GT(heard.size(), 88200u);
  EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + 88200, rig.data.begin() + 176400));
  EXPECT_TRUE(allEqual(heard, 88200, 0));
}

// Destroying the player (as closing the window does) while the worker waits
// ends the worker and releases its buffer and file first.
TEST(StreamPlayback, DestroyingThePlayerEndsThePlayback) {
  auto sound = std::make_shared<VirtualSoundRecord>();
  ManualClock clock(1'000'000, playStart);
  TempDir dir;
  const std::string path = dir.path("take.wav");
  ASSERT_TRUE(writeFile(path, makeWav(stereo16(), patternBytes(176400 * 5))));
  const int descriptorsBefore = openDescriptorCount();
  {
    Player player(clock, std::make_unique<VirtualSoundDevice>(clock, sound));
    WorkerPark park;
    parkWorkerAt(clock, player, park, playStart + 1'505'000);
    ASSERT_TRUE(player.play({RecordingSource::file(path), 0}, 0.0f, 4.0f));
    ASSERT_TRUE(park.waitUntilReached());
  }
  const std::vector<std::string> expected = {"create 1", "play 1", "stop 1", "release 1"};
  EXPECT_EQ(sound->events(), expected);
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

TEST(StreamPlayback, LockFailures) {
  struct Case {
    const char* name;
    int lost;
    int failed;
    bool plays;
    int restores;
  };
  const Case cases[] = {
      {"lost once: restored and locked again", 1, 0, true, 1},
      {"lost twice: the worker ends", 2, 0, false, 1},
      {"other failure: the worker ends", 0, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackRig rig(stereo16(), patternBytes(176400 * 2));
    rig.sound->locksToLose = c.lost;
    rig.sound->locksToFail = c.failed;
    ASSERT_TRUE(rig.play(0.0f, 0.5f));
    ASSERT_TRUE(waitUntilFinished(rig.player));
    // The worker released the buffer before it handed the player back.
    EXPECT_EQ(rig.sound->events().back(), "release 1");
    rig.player.stop();
    const VirtualBufferRecord& buffer = rig.buffer(0);
    EXPECT_EQ(buffer.restores, c.restores);
    EXPECT_EQ(buffer.playMicroseconds >= 0, c.plays);
    EXPECT_GE(buffer.releaseMicroseconds, 0);
    if (c.plays) {
      EXPECT_TRUE(std::equal(buffer.heard.begin(), buffer.heard.begin() + 88200, rig.data.begin()));
    }
  }
}

TEST(StreamPlayback, NothingPlaysWhenTheStreamCannotBeOpened) {
  struct Case {
    const char* name;
    bool refuseBuffers;
    bool removeFile;
    bool noChannels;  // the file changed since the import
  };
  const Case cases[] = {
      {"no sound buffer", true, false, false},
      {"recording gone", false, true, false},
      {"header with no channels", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackRig rig(stereo16(), patternBytes(176400));
    if (c.noChannels) {
      // The channel count lives at file offset 22.
      std::vector<std::uint8_t> file = readFile(rig.path);
      file[22] = 0;
      file[23] = 0;
      ASSERT_TRUE(writeFile(rig.path, file));
    }
    rig.sound->refuseBuffers = c.refuseBuffers;
    if (c.removeFile) std::remove(rig.path.c_str());

    const int descriptorsBefore = openDescriptorCount();
    EXPECT_FALSE(rig.play(0.0f, 0.5f));
    // No worker, no buffer, no file held.
    EXPECT_EQ(rig.player.state(), PlayState::finished);
    EXPECT_TRUE(rig.sound->buffers.empty());
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
    rig.player.stop();
  }
}

TEST(StreamPlayback, PlayerWithoutSoundDeviceDoesNotPlay) {
  TempDir dir;
  const std::string path = dir.path("take.wav");
  ASSERT_TRUE(writeFile(path, makeWav(stereo16(), patternBytes(176400))));
  ManualClock clock;
  Player player(clock);
  EXPECT_FALSE(player.hasDevice());
  const int descriptorsBefore = openDescriptorCount();
  EXPECT_FALSE(player.play({RecordingSource::file(path), 0}, 0.0f, 0.5f));
  EXPECT_EQ(player.state(), PlayState::finished);
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

// A recording imported into a document plays from the document's source.
TEST(StreamPlayback, PlaysAnImportedRecording) {
  WavFormat layout;
  layout.channels = 1;
  layout.sampleRate = 8000;
  layout.bitsPerSample = 16;
  // A 220 Hz tone, little-endian 16-bit samples.
  std::vector<std::uint8_t> data;
  for (int i = 0; i < 8000; ++i) {
    const auto value =
        static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * 220 * i / 8000.0));
    data.push_back(static_cast<std::uint8_t>(value & 0xff));
    data.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
  }
  PlaybackRig rig(layout, data);
  AttachedProject document;
  ASSERT_TRUE(document.import(rig.path));
  const int descriptorsBefore = openDescriptorCount();

  ASSERT_TRUE(rig.player.play({RecordingSource::file(document.project.recording().path()),
                               document.project.recording().dataBytes()},
                              0.25f, 0.5f));
  ASSERT_TRUE(waitUntilFinished(rig.player));
  rig.player.stop();
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
  const std::vector<std::uint8_t>& heard = rig.buffer(0).heard;
  ASSERT_GT(heard.size(), 4000u);
  EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + 4000, rig.data.begin() + 4000));
  EXPECT_TRUE(allEqual(heard, 4000, 0));
}

// Every encoding of the same 16-bit take plays the very bytes the 16-bit WAV
// plays: the decoded samples, as 16-bit PCM.
TEST(StreamPlayback, OtherEncodingsPlayTheSixteenBitSamples) {
  struct Case {
    const char* name;
    int format;
  };
  const Case cases[] = {{"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                        {"24-bit WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                        {"float WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                        {"AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}};
  const std::vector<std::uint8_t> data = patternBytes(176400 * 3);
  std::vector<std::int16_t> samples(data.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  PlaybackRig wav(stereo16(), data);
  ASSERT_TRUE(wav.play(0.75f, 1.875f));
  ASSERT_TRUE(waitUntilFinished(wav.player));
  wav.player.stop();
  const std::vector<std::uint8_t>& expected = wav.buffer(0).heard;
  ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + 198450, data.begin() + 132300));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackRig rig(stereo16(), {});
    const std::string path = rig.dir.path("take.other");
    ASSERT_TRUE(writeRecording(path, c.format, 44100, 2, samples));
    rig.source.recording = RecordingSource::file(path);
    ASSERT_TRUE(rig.play(0.75f, 1.875f));
    ASSERT_TRUE(waitUntilFinished(rig.player));
    rig.player.stop();
    EXPECT_EQ(rig.buffer(0).ringBytes, wav.buffer(0).ringBytes);
    EXPECT_EQ(rig.buffer(0).heard, expected);
  }
}

// A FLAC take cut short plays what decodes and then silence, no further than
// the size its import measured (which the project file stores); playing it
// leaves that size as it was.
TEST(StreamPlayback, ACutFlacPlaysWhatDecodes) {
  const std::vector<std::uint8_t> data = patternBytes(88200 * 2);
  std::vector<std::int16_t> samples(data.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  WavFormat mono;
  mono.sampleRate = 44100;
  PlaybackRig rig(mono, {});
  const std::string path = rig.dir.path("cut.flac");
  ASSERT_TRUE(writeRecording(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, samples));
  std::vector<std::uint8_t> file = readFile(path);
  file.resize(file.size() / 2);
  ASSERT_TRUE(writeFile(path, file));
  AttachedProject document;
  ASSERT_TRUE(document.import(path));
  const std::int32_t measured = document.project.recording().dataBytes();
  ASSERT_LT(measured, 176400);

  ASSERT_TRUE(rig.player.play(
      {RecordingSource::file(document.project.recording().path()), measured}, 0.0f, 2.0f));
  ASSERT_TRUE(waitUntilFinished(rig.player));
  rig.player.stop();
  EXPECT_EQ(document.project.recording().dataBytes(), measured);
  const std::vector<std::uint8_t>& heard = rig.buffer(0).heard;
  ASSERT_GT(heard.size(), static_cast<std::size_t>(measured));
  EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + measured, data.begin()));
  EXPECT_TRUE(allEqual(heard, static_cast<std::size_t>(measured), 0));
}

// A recording held in memory plays as its file does. On a device that plays
// each section as it is filled, a range shorter than a section plays
// through without the worker sleeping once (the clock never moves): its
// three fills (the range, silence, the stop) come one after another, as the
// playback fuzzer drives them.
TEST(PlaybackFromMemory, AShortRangePlaysThroughWithoutASleep) {
  std::vector<std::uint8_t> data(176400);
  std::uint32_t state = 99;
  for (auto& byte : data) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  const std::vector<std::uint8_t> wav = makeWav(stereo16(), data);
  ManualClock clock(1'000'000, playStart);
  auto sound = std::make_shared<InstantSoundRecord>();
  sound->keepFirstFill = true;
  {
    Player player(clock, std::make_unique<InstantSoundDevice>(sound));
    ASSERT_TRUE(player.play({RecordingSource::inMemory(wav, "take.wav"), 0}, 0.25f, 0.3f));
    sound->released.acquire();
    player.stop();
    EXPECT_EQ(player.state(), PlayState::finished);
  }
  EXPECT_EQ(clock.nowMicroseconds(), playStart);
  EXPECT_EQ(sound->buffersMade, 1);
  EXPECT_EQ(sound->locks, 3);
  ASSERT_EQ(sound->filled.size(), 176400u);
  const std::size_t rangeBytes = 8820;  // 0.05 s of 16-bit stereo at 44.1 kHz
  EXPECT_TRUE(std::equal(sound->filled.begin(),
                         sound->filled.begin() + static_cast<std::ptrdiff_t>(rangeBytes),
                         data.begin() + 44100));
  EXPECT_TRUE(allEqual(sound->filled, rangeBytes, 0));
}

}  // namespace
}  // namespace talvoro::testing
