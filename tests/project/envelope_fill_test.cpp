// The envelope pass over the pool gives the rows and samples of one read in
// order, whatever its chunks: down to one column a chunk, with the data
// ending inside a column or on a column's edge (the last column then lies
// wholly past the data), over any number of lanes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/worker_pool.h"
#include "project/envelope_fill.h"
#include "project/recording.h"
#include "project/recording_source.h"
#include "project/voice_project.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::TempDir;
using testing::WavFormat;

// Noise, so that every column has rows of its own.
std::vector<std::uint8_t> noise(std::size_t bytes) {
  std::vector<std::uint8_t> data(bytes);
  std::uint32_t state = 2024;
  for (auto& byte : data) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return data;
}

// The smallest size from `from` on whose data ends on a column's edge.
std::size_t endingOnAColumnEdge(const WavFormat& layout, std::size_t from) {
  WaveFormat format;
  format.channels = layout.channels;
  format.sampleRate = layout.sampleRate;
  format.bitsPerSample = layout.bitsPerSample;
  format.blockAlign = static_cast<std::uint16_t>(layout.channels * layout.bitsPerSample / 8);
  format.avgBytesPerSecond = layout.sampleRate * format.blockAlign;
  for (std::size_t bytes = from;; bytes += format.blockAlign) {
    const EnvelopeGeometry g = envelopeGeometry(format, static_cast<std::int32_t>(bytes));
    if (g.bytesPerColumn > 0 && bytes % static_cast<std::size_t>(g.bytesPerColumn) == 0) {
      return bytes;
    }
  }
}

TEST(EnvelopeFill, ChunksOfAnySizeGiveTheRowsAndSamplesOfAReadInOrder) {
  WavFormat layout;
  layout.channels = 2;
  layout.sampleRate = 22050;
  for (const std::size_t dataBytes : {std::size_t{88203}, endingOnAColumnEdge(layout, 88200)}) {
    TempDir dir;
    const std::string path = dir.path("noise.wav");
    ASSERT_TRUE(testing::writeFile(path, testing::makeWav(layout, noise(dataBytes))));
    VoiceProject inOrder;
    ASSERT_TRUE(inOrder.reopenWave(path, static_cast<std::int32_t>(dataBytes)));
    const Recording& expected = inOrder.recording();

    const RecordingSource source = RecordingSource::file(path);
    for (const std::int32_t columnsPerChunk : {1, 7, 100000}) {
      for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(::testing::Message() << dataBytes << " bytes, " << columnsPerChunk
                                          << " columns a chunk, " << threads << " threads");
        RecordingOpening opening = source.open();
        ASSERT_TRUE(opening.reader);
        Recording recording;
        ASSERT_TRUE(recording.takeLayout(opening.reader->format()));
        ASSERT_EQ(recording.layOutEnvelope(), EnvelopeFault::none);
        WorkerPool pool(threads);
        EnvelopeFill fill(recording, source, opening.reader->format().frames, fillLanes(&pool),
                          columnsPerChunk);
        // A lane asks for a stretch in the middle first, as a block of the tracker would.
        ASSERT_TRUE(fill.fill(0, 1000, 3000));
        ASSERT_TRUE(fill.finish(&pool));
        EXPECT_EQ(recording.envelopeMaxY(), expected.envelopeMaxY());
        EXPECT_EQ(recording.envelopeMinY(), expected.envelopeMinY());
        EXPECT_EQ(recording.signal().samples, expected.signal().samples);
      }
    }
  }
}

TEST(EnvelopeFill, AReaderThatFindsAnotherRecordingFailsThePass) {
  WavFormat layout;
  TempDir dir;
  const std::string path = dir.path("noise.wav");
  ASSERT_TRUE(testing::writeFile(path, testing::makeWav(layout, noise(200000))));
  const RecordingSource source = RecordingSource::file(path);
  RecordingOpening opening = source.open();
  ASSERT_TRUE(opening.reader);
  Recording recording;
  ASSERT_TRUE(recording.takeLayout(opening.reader->format()));
  ASSERT_EQ(recording.layOutEnvelope(), EnvelopeFault::none);
  WorkerPool pool(3);
  // Readers opened for the pass find fewer frames than the first one did.
  EnvelopeFill fill(recording, source, opening.reader->format().frames + 1, fillLanes(&pool), 10);
  EXPECT_FALSE(fill.fill(1, 0, 5000));
  EXPECT_FALSE(fill.fill(2, 50000, 60000)) << "a failed pass gives no more samples";
  EXPECT_FALSE(fill.finish(&pool));
  EXPECT_FALSE(fill.fill(fillLanes(&pool), 0, 10)) << "a lane the pass was not made with";
}

}  // namespace
}  // namespace talvoro
