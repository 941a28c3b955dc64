// The inputs the fuzz targets found, each the smallest that shows its fault,
// as hex dumps. A project file names its recording by path, so its dump
// leaves the 256-byte path field out; the test puts the path of a recording it
// writes itself there.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/text_renderer.h"
#include "project/voice_project.h"
#include "support/scripted_host.h"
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
  WavSpec spec;
  spec.sampleRate = 8000;
  const std::string path = dir.path("take.wav");
  EXPECT_TRUE(writeFile(path, makeWav16(spec, std::vector<std::int16_t>(754, 100))));
  return path;
}

struct Attached {
  Attached() { project.attach(host, nullptr, clock, text); }
  ScriptedHost host;
  SteadyClock clock;
  NullTextRenderer text;
  VoiceProject project;
};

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
  Attached attached;
  ASSERT_TRUE(attached.project.loadProject(tlo));
  for (const Syllable& slot : attached.project.syllables) {
    EXPECT_TRUE(slot.start == -1 || slot.start >= 0) << slot.start;
  }
  EXPECT_EQ(attached.project.syllables[0].start, -1);
}

}  // namespace
}  // namespace talvoro::testing
