// The recording reader: what it reports of a file, the 16-bit scale of its
// samples for every width, ranges read in any order, and why it refuses.

#include "project/recording_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/recording_writer.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::TempDir;

RecordingOpening openWritten(const TempDir& dir, const std::string& name, int format,
                             const std::vector<std::int16_t>& samples, int channels = 1) {
  const std::string path = dir.path(name);
  EXPECT_TRUE(testing::writeRecording(path, format, 44100, channels, samples));
  return RecordingReader::open(path);
}

std::vector<std::int16_t> ramp(std::size_t count) {
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(static_cast<int>(i * 37 % 65536) - 32768);
  }
  return samples;
}

std::vector<std::int16_t> readAll(RecordingReader& reader) {
  const RecordingFormat& format = reader.format();
  std::vector<std::int16_t> samples(static_cast<std::size_t>(format.frames * format.channels));
  EXPECT_EQ(reader.readFrames(0, format.frames, samples.data()), format.frames);
  return samples;
}

TEST(RecordingReader, ReportsTheFormatOfAFlacFile) {
  TempDir dir;
  const RecordingOpening opening =
      openWritten(dir, "take.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, ramp(20000), 2);
  ASSERT_NE(opening.reader, nullptr);
  const RecordingFormat& format = opening.reader->format();
  EXPECT_EQ(format.sampleRate, 44100);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.frames, 10000);
  EXPECT_EQ(format.dataBytes, 40000);  // as 16-bit stereo
  EXPECT_FALSE(format.eightBit);
  EXPECT_FALSE(format.plainPcm);
  EXPECT_EQ(format.missingBytes, 0);
  EXPECT_NE(format.description.find("FLAC"), std::string::npos) << format.description;
  EXPECT_NE(format.description.find("24 bit"), std::string::npos) << format.description;
}

// The same 16-bit samples come back from every lossless encoding, whatever
// its width: the 16-bit scale is the top 16 bits of a wider sample and the
// float scale times 32768.
TEST(RecordingReader, LosslessEncodingsGiveBackTheSixteenBitSamples) {
  const int formats[] = {
      SF_FORMAT_WAV | SF_FORMAT_PCM_16,  SF_FORMAT_WAVEX | SF_FORMAT_PCM_16,
      SF_FORMAT_WAV | SF_FORMAT_PCM_24,  SF_FORMAT_WAV | SF_FORMAT_PCM_32,
      SF_FORMAT_WAV | SF_FORMAT_FLOAT,   SF_FORMAT_WAV | SF_FORMAT_DOUBLE,
      SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
      SF_FORMAT_AIFF | SF_FORMAT_PCM_16, SF_FORMAT_AIFF | SF_FORMAT_PCM_24,
      SF_FORMAT_RF64 | SF_FORMAT_PCM_24, SF_FORMAT_W64 | SF_FORMAT_FLOAT,
  };
  const std::vector<std::int16_t> samples = ramp(6000);
  for (const int format : formats) {
    SCOPED_TRACE(format);
    TempDir dir;
    RecordingOpening opening = openWritten(dir, "take", format, samples, 2);
    ASSERT_NE(opening.reader, nullptr) << opening.reason;
    EXPECT_EQ(readAll(*opening.reader), samples);
    EXPECT_FALSE(opening.reader->decodeStopped());
  }
}

// Full scale of any width is 32767 above and -32768 below; the bits below
// the top 16 are cut off, rounding down as an arithmetic shift does.
TEST(RecordingReader, IntegerWidthsMapTheirFullScaleOntoSixteenBits) {
  const std::vector<std::int32_t> values = {std::numeric_limits<std::int32_t>::max(),
                                            std::numeric_limits<std::int32_t>::min(),
                                            0x00010000,
                                            -0x00010000,
                                            0x0000FFFF,
                                            -1};
  const std::vector<std::int16_t> expected = {32767, -32768, 1, -1, 0, -1};
  for (const int subtype : {SF_FORMAT_PCM_24, SF_FORMAT_PCM_32}) {
    SCOPED_TRACE(subtype);
    TempDir dir;
    const std::string path = dir.path("wide.wav");
    ASSERT_TRUE(testing::writeRecordingInts(path, SF_FORMAT_WAV | subtype, 8000, 1, values));
    RecordingOpening opening = RecordingReader::open(path);
    ASSERT_NE(opening.reader, nullptr);
    EXPECT_EQ(readAll(*opening.reader), expected);
  }
}

// Floats beyond full scale are clipped, not wrapped; a value that is not a
// number reads as silence.
TEST(RecordingReader, FloatSamplesBeyondFullScaleAreClipped) {
  const std::vector<float> values = {1.0f,
                                     -1.0f,
                                     1.5f,
                                     -2.0f,
                                     1e9f,
                                     -1e9f,
                                     0.25f,
                                     std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity(),
                                     -0.5f};
  // Not a number and infinite: silence, counted.
  const std::vector<std::int16_t> expected = {32767,  -32768, 32767, -32768, 32767,
                                              -32768, 8192,   0,     0,      -16384};
  for (const int subtype : {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE}) {
    SCOPED_TRACE(subtype);
    TempDir dir;
    const std::string path = dir.path("loud.wav");
    ASSERT_TRUE(testing::writeRecordingFloats(path, SF_FORMAT_WAV | subtype, 8000, 1, values));
    RecordingOpening opening = RecordingReader::open(path);
    ASSERT_NE(opening.reader, nullptr);
    EXPECT_EQ(readAll(*opening.reader), expected);
    EXPECT_EQ(opening.reader->nonFiniteSamples(), 2);
  }
}

// 8-bit PCM keeps its own scale: unsigned WAV bytes and signed AIFF bytes
// both read as the byte's value about the middle, -128..127.
TEST(RecordingReader, EightBitPcmKeepsItsOwnScale) {
  struct Case {
    const char* name;
    int format;
  };
  const Case cases[] = {{"WAV unsigned", SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
                        {"AIFF signed", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8}};
  const std::vector<std::int16_t> samples = {32767, -32768, 256, -256, 0, 255};
  const std::vector<std::int16_t> expected = {127, -128, 1, -1, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RecordingOpening opening = openWritten(dir, "eight", c.format, samples);
    ASSERT_NE(opening.reader, nullptr);
    EXPECT_TRUE(opening.reader->format().eightBit);
    EXPECT_EQ(opening.reader->format().dataBytes, 6);
    EXPECT_EQ(readAll(*opening.reader), expected);
  }
}

// Ranges in any order give what one pass from the start gives, for an
// encoding that has to seek by decoding as well as for plain PCM.
TEST(RecordingReader, RangesInAnyOrderMatchOneReadThrough) {
  const std::vector<std::int16_t> samples = ramp(30000);
  for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}) {
    SCOPED_TRACE(format);
    TempDir dir;
    RecordingOpening opening = openWritten(dir, "take", format, samples);
    ASSERT_NE(opening.reader, nullptr);
    RecordingReader& reader = *opening.reader;
    struct Range {
      std::int64_t start;
      std::int64_t count;
      std::int64_t got;
    };
    for (const Range range : {Range{25000, 1000, 1000}, Range{3, 7, 7}, Range{10, 5000, 5000},
                              Range{29990, 100, 10}, Range{30000, 5, 0}, Range{-1, 5, 0}}) {
      std::vector<std::int16_t> out(static_cast<std::size_t>(range.count), 0);
      ASSERT_EQ(reader.readFrames(range.start, range.count, out.data()), range.got) << range.start;
      for (std::int64_t i = 0; i < range.got; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)],
                  samples[static_cast<std::size_t>(range.start + i)])
            << range.start << "+" << i;
      }
    }
    EXPECT_FALSE(reader.decodeStopped());
  }
}

// libsndfile cannot seek in G.721 ADPCM at all and in DWVW only to the
// start: ranges in any order still give what one pass from the start gives
// (they were read as nothing, and the recording cut there).
TEST(RecordingReader, RangesOfEncodingsLibsndfileCannotSeekInMatchOneReadThrough) {
  const std::vector<std::int16_t> samples = ramp(30000);
  for (const int format : {SF_FORMAT_WAV | SF_FORMAT_G721_32, SF_FORMAT_AU | SF_FORMAT_G723_24,
                           SF_FORMAT_AIFF | SF_FORMAT_DWVW_16}) {
    SCOPED_TRACE(format);
    TempDir dir;
    std::vector<std::int16_t> whole(samples.size());
    {
      RecordingOpening opening = openWritten(dir, "whole", format, samples);
      ASSERT_NE(opening.reader, nullptr) << opening.reason;
      ASSERT_EQ(opening.reader->readFrames(0, 30000, whole.data()), 30000);
    }
    RecordingOpening opening = openWritten(dir, "take", format, samples);
    ASSERT_NE(opening.reader, nullptr);
    RecordingReader& reader = *opening.reader;
    for (const auto& [start, count] : {std::pair<std::int64_t, std::int64_t>{25000, 1000},
                                       {3, 7},
                                       {10, 5000},
                                       {29000, 1000},
                                       {12000, 64}}) {
      std::vector<std::int16_t> out(static_cast<std::size_t>(count), 0);
      ASSERT_EQ(reader.readFrames(start, count, out.data()), count) << start;
      EXPECT_TRUE(std::equal(out.begin(), out.end(), whole.begin() + start)) << start;
    }
    EXPECT_FALSE(reader.decodeStopped());
    EXPECT_EQ(reader.format().frames, 30000);
  }
}

// A damaged FLAC stream (as the fuzzer found it) on which libFLAC's first
// seek after an open fails and a second succeeds: a range from the middle
// reads what one read through gives there (it read as nothing, and the
// recording was cut to no frames).
TEST(RecordingReader, AFlacStreamThatSeeksOnlyOnASecondTryReadsRangesAsOneReadThrough) {
  const std::vector<std::uint8_t> bytes = testing::readFile(
      std::string(TALVORO_SOURCE_DIR) + "/tests/project/fixtures/flac_seeks_on_second_try.flac");
  ASSERT_FALSE(bytes.empty());
  std::vector<std::int16_t> whole;
  {
    RecordingOpening opening = RecordingReader::open(std::span<const std::uint8_t>(bytes));
    ASSERT_NE(opening.reader, nullptr) << opening.reason;
    const std::int64_t frames = opening.reader->format().frames;
    whole.resize(static_cast<std::size_t>(frames * opening.reader->format().channels));
    ASSERT_EQ(opening.reader->readFrames(0, frames, whole.data()), frames);
  }
  RecordingOpening opening = RecordingReader::open(std::span<const std::uint8_t>(bytes));
  ASSERT_NE(opening.reader, nullptr);
  RecordingReader& reader = *opening.reader;
  const int channels = reader.format().channels;
  std::vector<std::int16_t> out(static_cast<std::size_t>(512 * channels));
  for (const std::int64_t start : {std::int64_t{1200}, std::int64_t{666}, std::int64_t{0}}) {
    ASSERT_EQ(reader.readFrames(start, 512, out.data()), 512) << start;
    EXPECT_TRUE(std::equal(out.begin(), out.end(), whole.begin() + start * channels)) << start;
  }
  EXPECT_FALSE(reader.decodeStopped());
}

// A FLAC file cut short, as a recorder that crashed leaves it: the frames
// that decode are read, and then the reader knows the file ends there.
TEST(RecordingReader, AFlacFileCutShortEndsWhereTheDecodingStops) {
  TempDir dir;
  const std::string path = dir.path("cut.flac");
  const std::vector<std::int16_t> samples = ramp(88200);
  ASSERT_TRUE(testing::writeRecording(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, samples));
  std::vector<std::uint8_t> bytes = talvoro::testing::readFile(path);
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(testing::writeFile(path, bytes));

  RecordingOpening opening = RecordingReader::open(path);
  ASSERT_NE(opening.reader, nullptr);
  RecordingReader& reader = *opening.reader;
  std::vector<std::int16_t> out(samples.size());
  const std::int64_t got = reader.readFrames(0, 88200, out.data());
  EXPECT_GT(got, 20000);
  EXPECT_LT(got, 88200);
  EXPECT_TRUE(reader.decodeStopped());
  EXPECT_EQ(reader.format().frames, got);
  EXPECT_EQ(reader.format().dataBytes, 2 * got);
  for (std::int64_t i = 0; i < got; ++i) {
    ASSERT_EQ(out[static_cast<std::size_t>(i)], samples[static_cast<std::size_t>(i)]) << i;
  }
}

// A FLAC header may claim any length. One no file of its size could hold is
// counted by decoding before anything is sized by it.
TEST(RecordingReader, AClaimNoFileCouldHoldIsCountedByDecoding) {
  TempDir dir;
  const std::string path = dir.path("liar.flac");
  const std::vector<std::int16_t> samples = ramp(44100);
  ASSERT_TRUE(testing::writeRecording(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, samples));
  std::vector<std::uint8_t> bytes = talvoro::testing::readFile(path);
  // The stream info's 36-bit sample count: the low half of byte 21 and bytes 22..25.
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "fLaC");
  bytes[21] |= 0x0F;
  std::fill(bytes.begin() + 22, bytes.begin() + 26, 0xFF);
  ASSERT_TRUE(testing::writeFile(path, bytes));

  RecordingOpening opening = RecordingReader::open(path);
  ASSERT_NE(opening.reader, nullptr);
  EXPECT_EQ(opening.reader->format().frames, 44100);
  EXPECT_EQ(opening.reader->format().dataBytes, 88200);
  EXPECT_GT(opening.reader->format().missingBytes, 0);
  EXPECT_EQ(readAll(*opening.reader), samples);
}

// A 16-bit WAV cut short says how many bytes its data chunk misses; one whose
// size was never patched (negative) does not.
TEST(RecordingReader, AWavCutShortReportsTheMissingBytes) {
  struct Case {
    const char* name;
    std::int32_t declared;
    std::int64_t missing;
  };
  const Case cases[] = {{"cut", 20000, 11180}, {"never patched", -1, 0}, {"whole", 8820, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WavFormat layout;
    layout.forgeDataSize = true;
    layout.forgedDataSize = c.declared;
    TempDir dir;
    const std::string path = dir.path("cut.wav");
    ASSERT_TRUE(testing::writeFile(path, testing::makeWav16(layout, ramp(4410))));
    RecordingOpening opening = RecordingReader::open(path);
    ASSERT_NE(opening.reader, nullptr);
    EXPECT_TRUE(opening.reader->format().plainPcm);
    EXPECT_EQ(opening.reader->format().dataBytes, 8820);
    EXPECT_EQ(opening.reader->format().missingBytes, c.missing);
  }
}

// Little-endian fields of a hand-made header.
void putLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void putText(std::vector<std::uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

// A 16-bit mono 44.1 kHz header for `dataBytes` of samples, as a plain WAV
// (its 32-bit sizes) or as RF64 (the 64-bit sizes in its ds64 chunk).
std::vector<std::uint8_t> longHeader(std::uint64_t dataBytes, bool rf64) {
  std::vector<std::uint8_t> out;
  putText(out, rf64 ? "RF64" : "RIFF");
  putLittle(out, rf64 ? 0xFFFFFFFFu : 36 + dataBytes, 4);
  putText(out, "WAVE");
  if (rf64) {
    putText(out, "ds64");
    putLittle(out, 28, 4);
    putLittle(out, 36 + 36 + dataBytes, 8);  // the RIFF size
    putLittle(out, dataBytes, 8);
    putLittle(out, dataBytes / 2, 8);  // sample frames
    putLittle(out, 0, 4);
  }
  putText(out, "fmt ");
  putLittle(out, 16, 4);
  for (const auto& [value, bytes] :
       {std::pair{1, 2}, {1, 2}, {44100, 4}, {88200, 4}, {2, 2}, {16, 2}}) {
    putLittle(out, static_cast<std::uint64_t>(value), bytes);
  }
  putText(out, "data");
  putLittle(out, rf64 ? 0xFFFFFFFFu : dataBytes, 4);
  return out;
}

// Recordings beyond 2 GiB of samples (made sparse, so they take no disk):
// every frame is counted, in 64 bits, never cut to what 32 bits hold.
TEST(RecordingReader, LongRecordingsAreCountedWhole) {
  struct Case {
    const char* name;
    std::uint64_t dataBytes;
    bool rf64;
  };
  const Case cases[] = {{"3 GiB WAV", 3ull << 30, false}, {"5 GiB RF64", 5ull << 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.path("long.wav");
    const std::vector<std::uint8_t> header = longHeader(c.dataBytes, c.rf64);
    ASSERT_TRUE(testing::writeFile(path, header));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(header.size() + c.dataBytes)), 0);
    const RecordingOpening opening = RecordingReader::open(path);
    ASSERT_NE(opening.reader, nullptr) << opening.reason;
    EXPECT_EQ(opening.reader->format().frames, static_cast<std::int64_t>(c.dataBytes / 2));
    EXPECT_EQ(opening.reader->format().dataBytes, static_cast<std::int64_t>(c.dataBytes));
  }
}

// A WAV with a second data chunk after the first (recordings appended to
// one another): the size and the frames are those of the chunk libsndfile
// reads, and the samples read are that chunk's.
TEST(RecordingReader, ASecondDataChunkIsMeasuredAsTheOneRead) {
  std::vector<std::uint8_t> bytes = longHeader(1000, false);
  for (int i = 0; i < 500; ++i) putLittle(bytes, 1, 2);
  putText(bytes, "data");
  putLittle(bytes, 2000, 4);
  // More than the second chunk declares: libsndfile then takes the file.
  for (int i = 0; i < 1050; ++i) putLittle(bytes, 2, 2);
  const RecordingOpening opening = RecordingReader::open(std::span<const std::uint8_t>(bytes));
  ASSERT_NE(opening.reader, nullptr) << opening.reason;
  const RecordingFormat& format = opening.reader->format();
  EXPECT_EQ(format.dataBytes, 2 * format.frames);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(format.frames));
  ASSERT_EQ(opening.reader->readFrames(0, format.frames, samples.data()), format.frames);
  const std::int16_t expected = format.frames == 1000 ? 2 : 1;
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(),
                          [expected](std::int16_t v) { return v == expected; }));
}

// A LIST chunk before the data is passed over by its size, whatever it
// holds: libsndfile looped for minutes over the subchunks of some damaged
// ones (0xFF bytes), in a LIST that fits the file or one that claims 4 GiB,
// and over a chunk named INFO as well.
// Those files have no data chunk and are refused with libsndfile's reason; a
// WAV with a LIST of text before its data opens as before.
TEST(RecordingReader, AListChunkBeforeTheDataIsPassedOverWhateverItHolds) {
  std::vector<std::uint8_t> formatAndData = longHeader(2000, false);
  formatAndData.erase(formatAndData.begin(), formatAndData.begin() + 12);
  formatAndData.resize(formatAndData.size() + 2000, 0);
  // The damaged LIST's contents as the fuzzer found them.
  std::vector<std::uint8_t> damaged(62, 0xFF);
  damaged[36] = 0xDF;
  std::memcpy(damaged.data() + 53, "WAVELIST%", 9);
  struct Case {
    const char* name;
    const char* riff;
    const char* id;
    std::uint32_t listBytes;  // 0: the LIST's own contents
    std::vector<std::uint8_t> contents;
    bool opens;
  };
  const std::vector<std::uint8_t> info = {'I', 'N', 'F', 'O'};
  const Case cases[] = {
      {"WAV, damaged LIST that fits", "RIFF", "LIST", 40, damaged, false},
      {"WAV, damaged LIST of 4 GiB", "RIFF", "LIST", 0xFFFF3436u, damaged, false},
      {"RF64, damaged LIST of 4 GiB", "RF64", "LIST", 0xFFFF3436u, damaged, false},
      {"WAV, damaged INFO", "RIFF", "INFO", 0xFFFFFF52u, damaged, false},
      {"WAV, LIST of text, then the data", "RIFF", "LIST", 0, info, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes;
    putText(bytes, c.riff);
    putLittle(bytes, 0xFFFFFFFFu, 4);
    putText(bytes, "WAVE");
    putText(bytes, c.id);
    putLittle(bytes, c.listBytes != 0 ? c.listBytes : c.contents.size(), 4);
    bytes.insert(bytes.end(), c.contents.begin(), c.contents.end());
    if (c.opens) bytes.insert(bytes.end(), formatAndData.begin(), formatAndData.end());
    const RecordingOpening opening = RecordingReader::open(std::span<const std::uint8_t>(bytes));
    EXPECT_EQ(opening.reader != nullptr, c.opens) << opening.reason;
    if (c.opens) {
      EXPECT_EQ(opening.reader->format().frames, 1000);
    } else {
      EXPECT_EQ(opening.fault, RecordingOpening::Fault::unreadable);
      EXPECT_FALSE(opening.reason.empty());
    }
  }
}

// libsndfile walks the chunks its own way: it reads a fact chunk's frame
// count even where the chunk declares no bytes, and so meets a LIST four
// bytes past where the chunk sizes lead. A damaged LIST there is passed over
// as well (the file, as the fuzzer found it, kept libsndfile looping for
// minutes); with a data chunk behind it the recording opens.
TEST(RecordingReader, ALISTThatOnlyLibsndfilesWalkMeetsIsPassedOverToo) {
  std::vector<std::uint8_t> formatAndData = longHeader(2000, false);
  std::vector<std::uint8_t> format(formatAndData.begin() + 12, formatAndData.end() - 8);
  std::vector<std::uint8_t> damaged(62, 0xFF);
  damaged[36] = 0xDF;
  std::memcpy(damaged.data() + 53, "WAVELIST%", 9);
  for (const bool withData : {false, true}) {
    SCOPED_TRACE(withData ? "then the data" : "no data");
    std::vector<std::uint8_t> bytes;
    putText(bytes, "RIFF");
    putLittle(bytes, 0xFFFFFFFFu, 4);
    putText(bytes, "WAVE");
    bytes.insert(bytes.end(), format.begin(), format.end());
    putText(bytes, "fact");
    putLittle(bytes, 0, 4);
    putLittle(bytes, 1000, 4);  // the count libsndfile reads all the same
    putText(bytes, "LIST");
    // Without data, more than the file holds.
    putLittle(bytes, withData ? damaged.size() : 0x88000018u, 4);
    bytes.insert(bytes.end(), damaged.begin(), damaged.end());
    if (withData) {
      bytes.insert(bytes.end(), formatAndData.end() - 8, formatAndData.end());
      bytes.resize(bytes.size() + 2000, 0);
    }
    const RecordingOpening opening = RecordingReader::open(std::span<const std::uint8_t>(bytes));
    if (withData) {
      ASSERT_NE(opening.reader, nullptr) << opening.reason;
    } else {
      EXPECT_EQ(opening.reader, nullptr);
      EXPECT_EQ(opening.fault, RecordingOpening::Fault::unreadable);
    }
  }
}

// An Ogg Vorbis file cut before its last page has no length libsndfile knows
// (it claims the largest count); the frames are counted by decoding.
TEST(RecordingReader, ACutOggFileIsCountedByDecoding) {
  TempDir dir;
  const std::string path = dir.path("cut.ogg");
  std::vector<std::int16_t> samples(441000);  // 10 s: audio pages well past the headers
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(0.03 * static_cast<double>(i)));
  }
  ASSERT_TRUE(testing::writeRecording(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1, samples));
  std::vector<std::uint8_t> bytes = talvoro::testing::readFile(path);
  bytes.resize(bytes.size() * 7 / 10);
  ASSERT_TRUE(testing::writeFile(path, bytes));

  RecordingOpening opening = RecordingReader::open(path);
  ASSERT_NE(opening.reader, nullptr) << opening.reason;
  const std::int64_t frames = opening.reader->format().frames;
  EXPECT_GT(frames, 44100);
  EXPECT_LT(frames, 441000);
  EXPECT_EQ(opening.reader->format().dataBytes, 2 * frames);
  EXPECT_EQ(readAll(*opening.reader).size(), static_cast<std::size_t>(frames));
}

// An AIFF or a WAV of another width cut short: libsndfile counts what the
// file holds, and the size its sample chunk declares tells what is missing.
TEST(RecordingReader, ACutAiffOrWideWavReportsTheMissingBytes) {
  const struct {
    const char* name;
    int format;
  } cases[] = {{"cut.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
               {"cut24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.path(c.name);
    ASSERT_TRUE(testing::writeRecording(path, c.format, 44100, 1, ramp(44100)));
    std::vector<std::uint8_t> bytes = talvoro::testing::readFile(path);
    const std::vector<std::uint8_t> whole = bytes;
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(testing::writeFile(path, bytes));
    RecordingOpening opening = RecordingReader::open(path);
    ASSERT_NE(opening.reader, nullptr) << opening.reason;
    const RecordingFormat& format = opening.reader->format();
    EXPECT_GT(format.frames, 20000);
    EXPECT_LT(format.frames, 23000);
    EXPECT_EQ(format.missingBytes, 2 * (44100 - format.frames));

    ASSERT_TRUE(testing::writeFile(path, whole));
    EXPECT_EQ(RecordingReader::open(path).reader->format().missingBytes, 0);
  }
}

TEST(RecordingReader, SaysWhyThereIsNoReader) {
  TempDir dir;
  EXPECT_EQ(RecordingReader::open(dir.path("absent.flac")).fault,
            RecordingOpening::Fault::notFound);
  EXPECT_EQ(RecordingReader::open(dir.dir()).fault, RecordingOpening::Fault::notFound);

  const std::string text = dir.path("notes.wav");
  ASSERT_TRUE(testing::writeFile(text, std::vector<std::uint8_t>(500, 'a')));
  EXPECT_EQ(RecordingReader::open(text).fault, RecordingOpening::Fault::notAudio);

  // "fLaC" and a stream-info block cut off.
  const std::string broken = dir.path("broken.flac");
  ASSERT_TRUE(testing::writeFile(broken, {'f', 'L', 'a', 'C', 0, 0, 0, 34, 16, 0}));
  const RecordingOpening opening = RecordingReader::open(broken);
  EXPECT_EQ(opening.reader, nullptr);
  EXPECT_NE(opening.fault, RecordingOpening::Fault::none);
  if (opening.fault == RecordingOpening::Fault::unreadable) {
    EXPECT_FALSE(opening.reason.empty());
  }
}

// A refused file closes its descriptor once. Closing it twice would close
// whatever another thread opened in between under the same number: here the
// other thread's own descriptors, checked before it closes them, and the
// opening of a good file beside the refused ones.
TEST(RecordingReader, ARefusedFileLeavesOtherThreadsFilesOpen) {
  TempDir dir;
  const std::string corrupt = dir.path("corrupt.wav");
  ASSERT_TRUE(testing::writeFile(corrupt, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}));
  const std::string good = dir.path("good.wav");
  ASSERT_TRUE(testing::writeRecording(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, ramp(64)));
  constexpr int rounds = 20000;
  std::atomic<int> lostDescriptors{0};
  std::atomic<int> goodRefused{0};
  std::atomic<bool> refusing{true};
  std::thread other([&] {
    while (refusing) {
      const int fd = ::open(good.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      if (::fcntl(fd, F_GETFD) < 0 || ::close(fd) != 0) ++lostDescriptors;
      if (!RecordingReader::open(good).reader) ++goodRefused;
    }
  });
  for (int round = 0; round < rounds; ++round) {
    EXPECT_NE(RecordingReader::open(corrupt).fault, RecordingOpening::Fault::none);
  }
  refusing = false;
  other.join();
  EXPECT_EQ(lostDescriptors, 0);
  EXPECT_EQ(goodRefused, 0);
}

// libsndfile keeps the reason of a failed open in one place for the whole
// process: each refusal still names its own file's reason while other threads
// open and refuse files beside it.
TEST(RecordingReader, EachRefusalKeepsItsOwnReasonBesideOtherThreads) {
  TempDir dir;
  const std::string corrupt = dir.path("corrupt.wav");
  ASSERT_TRUE(testing::writeFile(corrupt, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}));
  const std::string text = dir.path("text.wav");
  ASSERT_TRUE(testing::writeFile(text, std::vector<std::uint8_t>(64, 'x')));
  const std::string good = dir.path("good.wav");
  ASSERT_TRUE(testing::writeRecording(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, ramp(64)));
  const RecordingOpening corruptAlone = RecordingReader::open(corrupt);
  const RecordingOpening textAlone = RecordingReader::open(text);
  ASSERT_NE(corruptAlone.reason, textAlone.reason);

  constexpr int rounds = 3000;
  std::atomic<bool> running{true};
  std::atomic<int> wrongText{0};
  std::thread other([&] {
    while (running) {
      const RecordingOpening opened = RecordingReader::open(text);
      if (opened.fault != textAlone.fault || opened.reason != textAlone.reason) ++wrongText;
      (void)RecordingReader::open(good);
    }
  });
  int wrongCorrupt = 0;
  for (int round = 0; round < rounds; ++round) {
    const RecordingOpening opened = RecordingReader::open(corrupt);
    if (opened.fault != corruptAlone.fault || opened.reason != corruptAlone.reason) ++wrongCorrupt;
  }
  running = false;
  other.join();
  EXPECT_EQ(wrongCorrupt, 0);
  EXPECT_EQ(wrongText, 0);
}

}  // namespace
}  // namespace talvoro

namespace talvoro {
namespace {

// The same bytes read from memory give what the file gives: the format, the
// missing bytes of a cut file, a partial last frame, every sample, and the
// same refusal.
TEST(RecordingReader, BytesInMemoryReadAsTheSameFileDoes) {
  testing::WavFormat cut;
  cut.forgeDataSize = true;
  cut.forgedDataSize = 20000;
  std::vector<std::uint8_t> partial = testing::makeWav16({}, ramp(3000));
  partial.push_back(0x12);  // half a frame past the last whole one
  partial[40] = static_cast<std::uint8_t>(partial[40] + 1);
  TempDir dir;
  const std::string flacPath = dir.path("take.flac");
  ASSERT_TRUE(
      testing::writeRecording(flacPath, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, ramp(8000)));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t partialBytes = 0;
  };
  const Case cases[] = {
      {"a whole WAV", testing::makeWav16({}, ramp(4410))},
      {"a cut WAV", testing::makeWav16(cut, ramp(4410))},
      {"a WAV ending in half a frame", partial, 1},
      {"a stereo FLAC", testing::readFile(flacPath)},
      {"text", std::vector<std::uint8_t>(500, 'a')},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path("same");
    ASSERT_TRUE(testing::writeFile(path, c.bytes));
    RecordingOpening fromFile = RecordingReader::open(path);
    RecordingOpening fromMemory = RecordingReader::open(std::span<const std::uint8_t>(c.bytes));
    EXPECT_EQ(fromMemory.fault, fromFile.fault);
    EXPECT_EQ(fromMemory.reason, fromFile.reason);
    ASSERT_EQ(fromMemory.reader != nullptr, fromFile.reader != nullptr);
    if (!fromFile.reader) continue;
    const RecordingFormat& a = fromFile.reader->format();
    const RecordingFormat& b = fromMemory.reader->format();
    EXPECT_EQ(b.sampleRate, a.sampleRate);
    EXPECT_EQ(b.channels, a.channels);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.dataBytes, a.dataBytes);
    EXPECT_EQ(b.missingBytes, a.missingBytes);
    EXPECT_EQ(b.description, a.description);
    EXPECT_EQ(fromMemory.reader->partialFrame(), fromFile.reader->partialFrame());
    EXPECT_EQ(fromMemory.reader->partialFrame().size(), c.partialBytes);
    const auto count = static_cast<std::size_t>(a.frames * a.channels);
    std::vector<std::int16_t> fileSamples(count);
    std::vector<std::int16_t> memorySamples(count);
    EXPECT_EQ(fromFile.reader->readFrames(0, a.frames, fileSamples.data()), a.frames);
    EXPECT_EQ(fromMemory.reader->readFrames(0, a.frames, memorySamples.data()), a.frames);
    EXPECT_EQ(memorySamples, fileSamples);
  }
}

}  // namespace
}  // namespace talvoro
