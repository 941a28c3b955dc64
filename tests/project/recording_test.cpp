// The recording part on its own: its path as the project file's field holds
// it, and the envelope layout's refusals before anything is read.

#include "project/recording.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace talvoro {
namespace {

TEST(RecordingPath, HoldsUpTo255BytesAndKeepsTheOldPathWhenRefused) {
  struct Case {
    std::size_t bytes;
    bool stored;
  };
  for (const Case c :
       {Case{0, true}, Case{1, true}, Case{255, true}, Case{256, false}, Case{4096, false}}) {
    SCOPED_TRACE(c.bytes);
    Recording recording;
    ASSERT_TRUE(recording.setPath("/takes/old.wav"));
    const std::string path(c.bytes, 'a');
    EXPECT_EQ(recording.setPath(path), c.stored);
    EXPECT_EQ(recording.path(), c.stored ? path : "/takes/old.wav");
    // The field always ends in a NUL, as a save writes it.
    EXPECT_EQ(recording.pathField().back(), '\0');
  }
}

TEST(RecordingPath, AShorterPathLeavesNothingOfTheLongerOne) {
  Recording recording;
  ASSERT_TRUE(recording.setPath("/takes/a much longer name.wav"));
  ASSERT_TRUE(recording.setPath("/b.wav"));
  std::array<char, wavePathBytes> expected{};
  std::string("/b.wav").copy(expected.data(), 6);
  EXPECT_EQ(recording.pathField(), expected);
}

TEST(RecordingPath, AProjectFieldReadsUpToItsNul) {
  std::array<char, wavePathBytes> field{};
  std::string("/takes/voice.wav\0stale", 22).copy(field.data(), 22);
  Recording recording;
  recording.restorePath(field);
  EXPECT_EQ(recording.path(), "/takes/voice.wav");
  EXPECT_EQ(recording.pathField(), field);
}

// 16-bit mono at 44100 Hz: the deepest zoom of a short recording has 754
// columns, so 754 frames are the least that lay out.
TEST(RecordingEnvelope, NeedsAFrameForEveryColumnOfTheDeepestZoom) {
  struct Case {
    std::int32_t frames;
    EnvelopeFault fault;
    std::int32_t columns;
  };
  for (const Case c : {Case{0, EnvelopeFault::tooShort, 0}, Case{753, EnvelopeFault::tooShort, 0},
                       Case{754, EnvelopeFault::none, 755}, Case{4410, EnvelopeFault::none, 883}}) {
    SCOPED_TRACE(c.frames);
    Recording recording;
    recording.setLayout(WaveFormat{1, 1, 44100, 88200, 2, 16, 18}, 2 * c.frames);
    EXPECT_EQ(recording.layOutEnvelope(), c.fault);
    if (c.fault != EnvelopeFault::none) continue;
    EXPECT_EQ(recording.columnCount(), c.columns);
    EXPECT_EQ(recording.envelopeMaxY().size(), static_cast<std::size_t>(c.columns));
    const SignalBuffer& signal = recording.signal();
    ASSERT_EQ(signal.samples.size(),
              static_cast<std::size_t>(c.columns) * recording.bytesPerColumn() / 2 + 1500);
    for (std::size_t i = signal.samples.size() - 1500; i < signal.samples.size(); ++i) {
      ASSERT_EQ(signal.samples[i], 0.0f) << "the silent tail";
    }
  }
}

// Scanned columns keep their rows; silencing from a column clears its rows
// and samples and every later column's, and nothing before it.
TEST(RecordingEnvelope, SilenceFromAColumnClearsThatColumnOn) {
  Recording recording;
  recording.setLayout(WaveFormat{1, 1, 44100, 88200, 2, 16, 18}, 2 * 754);
  ASSERT_EQ(recording.layOutEnvelope(), EnvelopeFault::none);
  ASSERT_EQ(recording.bytesPerColumn(), 2);
  std::vector<std::uint8_t> bytes(2 * 755);
  for (std::size_t i = 0; i < bytes.size(); i += 2) bytes[i + 1] = 0x40;  // 16384
  recording.scanColumns(bytes.data(), 0, 755);
  recording.silenceFrom(3);
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_EQ(recording.envelopeMaxY()[c], 65 - 32);
    EXPECT_EQ(recording.signal().samples[c], 16384.0f);
  }
  for (std::size_t c = 3; c < 755; ++c) {
    ASSERT_EQ(recording.envelopeMaxY()[c], 0) << c;
    ASSERT_EQ(recording.envelopeMinY()[c], 0) << c;
    ASSERT_EQ(recording.signal().samples[c], 0.0f) << c;
  }
}

}  // namespace
}  // namespace talvoro
