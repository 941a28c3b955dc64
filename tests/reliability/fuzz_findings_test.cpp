// The inputs the fuzz targets found, each the smallest that shows its fault,
// as hex dumps. A project file names its recording by path, so its dump
// leaves the 256-byte path field out; the test puts the path of a recording it
// writes itself there.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "playback/player.h"
#include "project/voice_project.h"
#include "support/attached_project.h"
#include "support/manual_clock.h"
#include "support/notice_text.h"
#include "support/open_descriptors.h"
#include "support/scripted_host.h"
#include "support/virtual_sound_device.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

std::vector<std::uint8_t> fromHex(const char* hex) {
  std::vector<std::uint8_t> bytes;
  for (const char* p = hex; *p;) {
    if (*p == ' ' || *p == '\n') {
      ++p;
      continue;
    }
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  return bytes;
}

// A project file: the magic, the path field holding `wavePath`, then `rest`.
std::vector<std::uint8_t> projectFile(const std::string& wavePath, const char* restHex) {
  std::vector<std::uint8_t> bytes = fromHex("746c6f30302e30310000");  // "tlo00.01", 0, 0
  std::vector<std::uint8_t> path(256, 0);
  std::memcpy(path.data(), wavePath.data(), wavePath.size());
  bytes.insert(bytes.end(), path.begin(), path.end());
  const std::vector<std::uint8_t> rest = fromHex(restHex);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// 754 samples of 16-bit mono: a data chunk of 1508 bytes (e4 05 00 00).
std::string writeRecording(const TempDir& dir) {
  WavFormat layout;
  layout.sampleRate = 8000;
  const std::string path = dir.path("take.wav");
  EXPECT_TRUE(writeFile(path, makeWav16(layout, std::vector<std::int16_t>(754, 100))));
  return path;
}

// project_file_fuzzer: a syllable record whose start is negative (but not -1)
// was loaded into its slot as it was. Such a slot counts as free everywhere,
// yet registering only reuses slots whose start is exactly -1, so the slot was
// lost to the table. The loader now leaves it free.
TEST(FuzzFindings, ProjectSyllableWithNegativeStartLoadsAsAFreeSlot) {
  TempDir dir;
  const std::string tlo = dir.path("found.tlo");
  ASSERT_TRUE(writeFile(tlo, projectFile(writeRecording(dir),
                                         "e4050000"                    // data bytes 1508
                                         "0000c842 00004844 0ad7233c"  // 100 Hz, 800 Hz, 0.01 s
                                         "00000000"                    // no frames
                                         "01000000"                    // one syllable:
                                         "0000f6ff 03000000"           // start -655360, end 3
                                         "82a90000000000000000")));    // "か"
  AttachedProject attached;
  ASSERT_TRUE(attached.project.loadProject(tlo));
  for (const Syllable& slot : attached.project.syllables()) {
    EXPECT_TRUE(slot.startFrame == -1 || slot.startFrame >= 0) << slot.startFrame;
  }
  EXPECT_EQ(attached.project.syllables()[0].startFrame, -1);
}

// wave_import_fuzzer: a header whose average byte rate is not the sample
// rate times the block align was accepted, and playing it sized the ring of
// two seconds by the forged rate: 167 MB for a 2 KB file (0x05003e80 bytes per
// second at 8000 Hz). The byte rate is no longer read at all: it follows from
// the rate, the channels and the sample width, so the ring is two seconds of
// the real layout. Sample rates above 1 MHz, which no recording has, are
// refused. The smallest input: the 44-byte header below, then 754 bytes of
// 8-bit silence (one sample frame per envelope column).
struct ForgedRateCase {
  const char* name;
  const char* headerHex;
  bool opens;  // the header describes a layout the system reads
};

const ForgedRateCase forgedRates[] = {
    // Found: 8000 Hz, 1 byte per frame, but 0x05003e80 bytes per second.
    {"ForgedByteRate",
     "52494646 1e030000 57415645 666d7420 10000000 0100 0100"
     "401f0000 803e0005 0100 0800 64617461 f2020000",
     true},
    // A consistent byte rate at 2^28 Hz would still have asked for 512 MB.
    {"AbsurdSampleRate",
     "52494646 1e030000 57415645 666d7420 10000000 0100 0100"
     "00000010 00000010 0100 0800 64617461 f2020000",
     false},
};

// Two seconds of 8-bit mono at 8000 Hz.
constexpr std::uint32_t honestRingBytes = 16000;

std::vector<std::uint8_t> forgedFile(const ForgedRateCase& c) {
  std::vector<std::uint8_t> file = fromHex(c.headerHex);
  file.resize(file.size() + 754, 0x80);
  return file;
}

// A document and a player on the virtual sound device, as the window has them.
struct PlayableProject {
  bool play(float from, float to) {
    return player.play(
        {RecordingSource::file(project.recording().path()), project.recording().dataBytes()}, from,
        to);
  }
  ScriptedHost host;
  ManualClock clock;
  std::shared_ptr<VirtualSoundRecord> sound = std::make_shared<VirtualSoundRecord>();
  VoiceProject project;
  Player player{clock, std::make_unique<VirtualSoundDevice>(clock, sound)};
};

class ForgedRate : public ::testing::TestWithParam<ForgedRateCase> {};

TEST_P(ForgedRate, ImportSizesTheRingByTheRealLayoutOrRefuses) {
  TempDir dir;
  const std::string path = dir.path("found.wav");
  ASSERT_TRUE(writeFile(path, forgedFile(GetParam())));
  PlayableProject playable;
  const OpenOutcome imported = playable.project.importWave(path);
  if (GetParam().opens) {
    ASSERT_TRUE(imported);
    EXPECT_FALSE(imported.outcome.notice);
    ASSERT_TRUE(playable.play(0.0f, 0.05f));
    playable.player.stop();
    ASSERT_EQ(playable.sound->buffers.size(), 1u);
    EXPECT_EQ(playable.sound->buffers[0]->ringBytes, honestRingBytes);
    return;
  }
  EXPECT_FALSE(imported);
  ASSERT_TRUE(imported.outcome.notice);
  EXPECT_EQ(japaneseText(*imported.outcome.notice),
            "このファイルのサンプリング周波数(268435456 Hz)には対応していません\n\n" + path);
}

// Playback opens the recording again: a recording replaced by such a file
// after its import gets a ring of its real layout, or does not play.
TEST_P(ForgedRate, PlaybackOfAReplacedRecordingSizesTheRingByTheRealLayout) {
  TempDir dir;
  const std::string path = dir.path("take.wav");
  WavFormat layout;
  layout.sampleRate = 8000;
  layout.bitsPerSample = 8;
  ASSERT_TRUE(writeFile(path, makeWav(layout, std::vector<std::uint8_t>(754, 0x80))));
  PlayableProject playable;
  ASSERT_TRUE(playable.project.importWave(path));
  ASSERT_TRUE(writeFile(path, forgedFile(GetParam())));
  EXPECT_EQ(playable.play(0.0f, 0.05f), GetParam().opens);
  playable.player.stop();
  if (GetParam().opens) {
    ASSERT_EQ(playable.sound->buffers.size(), 1u);
    EXPECT_EQ(playable.sound->buffers[0]->ringBytes, honestRingBytes);
  } else {
    EXPECT_TRUE(playable.sound->buffers.empty());
  }
}

// Found: 8-bit mono at 728896 Hz, a rate the file layer takes and the tracker
// refuses. The refused import must let go of the recording as every other
// refusal does.
TEST(FuzzFindings, ARecordingTheTrackerRefusesIsLetGo) {
  std::vector<std::uint8_t> file = fromHex(
      "52494646 0c040000 57415645 666d7420 10000000 0100 0100"
      "401f0b00 401f0000 0100 0800 64617461 14ffff7f");
  for (int i = 0; i < 1000; ++i) file.push_back((i / 11) % 2 ? 0x80 : 0x7f);
  TempDir dir;
  const std::string path = dir.path("found.wav");
  ASSERT_TRUE(writeFile(path, file));
  PlayableProject playable;
  const int descriptorsBefore = openDescriptorCount();
  EXPECT_FALSE(playable.project.importWave(path));
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(FuzzFindings, ForgedRate, ::testing::ValuesIn(forgedRates),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvoro::testing
