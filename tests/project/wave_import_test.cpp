// Opening WAV recordings: header refusals, the envelope geometry and rows, the
// tracker's sample copy, the streaming reader and the re-open path.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/worker_pool.h"
#include "project/moved_recording.h"
#include "project/recording_source.h"
#include "project/recording_stream.h"
#include "project/voice_project.h"
#include "support/attached_project.h"
#include "support/notice_text.h"
#include "support/open_descriptors.h"
#include "support/recording_writer.h"
#include "support/scripted_host.h"
#include "support/synth_voice.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

using testing::gatedF0;
using testing::makeWav;
using testing::makeWav16;
using testing::melodyF0;
using testing::openDescriptorCount;
using testing::ScriptedHost;
using testing::synthVoice;
using testing::TempDir;
using testing::VoiceRecipe;
using testing::WavFormat;
using testing::writeFile;
using Bytes = std::vector<std::uint8_t>;

const std::string notPcm = "WAVE(PCM)ファイルではありません\n\n<path>";
// Stands for the file's path in an expected message.
const std::string pathMark = "<path>";
std::string unreadable(const std::string& reason) {
  return "音声ファイルを読み込めません\n\n" + pathMark + "\n" + reason;
}
const std::string tooShort = "WAVEファイルのデータが短すぎます\n\n<path>";
const std::string pathTooLong = "WAVEファイルのパスが長すぎます\n\n(255バイトまで)";

// The shared fixture, and a re-open of the recording at `path` as loading a
// project does it.
struct AttachedProject : testing::AttachedProject {
  bool reopen(const std::string& path, std::int32_t expectedDataBytes) {
    if (!std::filesystem::exists(path)) {
      // Not at the stored path: looked for as a front end does it.
      project.recording().setPath(path);
      const std::optional<std::string> found =
          askForMovedRecording(movedRecordingQuestion(path, ENOENT));
      return found && host.report(project.reopenWave(*found, expectedDataBytes));
    }
    return host.report(project.reopenWave(path, expectedDataBytes));
  }
};

// The default name is the same on each call, so a test that needs two files in one directory must
// pass names of its own, or the second would overwrite the first. The check is an EXPECT because
// the ASSERT macros return without a value and cannot be used in a function that returns a string.
std::string writeTemp(const TempDir& dir, const Bytes& bytes, const std::string& name = "in.wav") {
  const std::string path = dir.path(name);
  EXPECT_TRUE(writeFile(path, bytes));
  return path;
}

// Appends the low byte first, as RIFF fields are stored: 8000 is 0x1F40 and becomes 40 1F. A
// 32-bit field is written as two calls, low half first.
void put16(Bytes& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xff));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

// ---- geometry ---------------------------------------------------------------

// 5 s of 16-bit mono at 44.1 kHz: 441000 data bytes.
TEST(WaveImportGeometry, FiveSecondExample) {
  TempDir dir;
  const std::string path = writeTemp(dir, makeWav16({}, std::vector<std::int16_t>(220500, 0)));
  AttachedProject fixture;
  VoiceProject& p = fixture.project;
  ASSERT_TRUE(fixture.reopen(path, 441000));
  EXPECT_TRUE(fixture.host.messages.empty());

  EXPECT_EQ(p.recording().format().formatTag, 1);
  EXPECT_EQ(p.recording().format().extraSize, 18);
  EXPECT_EQ(p.recording().format().channels, 1);
  EXPECT_EQ(p.recording().format().sampleRate, 44100u);
  EXPECT_EQ(p.recording().format().avgBytesPerSecond, 88200u);
  EXPECT_EQ(p.recording().format().blockAlign, 2);
  EXPECT_EQ(p.recording().format().bitsPerSample, 16);
  EXPECT_EQ(p.recording().dataBytes(), 441000);
  EXPECT_FLOAT_EQ(p.recording().durationSeconds(), 5.0f);
  EXPECT_EQ(deepestZoomLevel(p.recording().durationSeconds()), 4);
  EXPECT_EQ(p.recording().bytesPerColumn(), 36);
  EXPECT_EQ(p.recording().columnCount(), 12251);
  EXPECT_EQ(p.recording().secondsPerColumn(), 36.0f / 88200.0f);
  EXPECT_NEAR(p.recording().secondsPerColumn(), 0.000408, 0.0000005);
  EXPECT_EQ(p.recording().sampleKind(), SampleKind::mono16);
  EXPECT_EQ(p.recording().signal().sampleRate, 44100);
  EXPECT_EQ(p.recording().signal().firstSample, 0);
  EXPECT_EQ(p.recording().signal().capacity, 222018);  // F = 220518 frames + 1500
  EXPECT_EQ(p.recording().signal().endSample, 222018);
  EXPECT_EQ(p.recording().signal().samples.size(), 222018u);
  EXPECT_EQ(p.recording().envelopeMaxY().size(), 12251u);
  EXPECT_EQ(p.recording().envelopeMinY().size(), 12251u);
  // 441000 = 12250 x 36: the last column reads nothing and ends the pass.
  EXPECT_EQ(p.recording().envelopeMaxY().back(), 65);
  EXPECT_EQ(p.recording().envelopeMinY().back(), 65);
  // The re-open builds no tracker: the tracks come from the project file.
  EXPECT_EQ(p.tracks().tracker(), nullptr);
}

// The import runs the same pass and makes a tracker; the front end then resets
// the view for it.
TEST(WaveImportGeometry, ImportBuildsTheEnvelopeAndATrackerBeforeTracking) {
  TempDir dir;
  const std::string path = writeTemp(dir, makeWav16({}, std::vector<std::int16_t>(220500, 0)));
  AttachedProject fixture;
  VoiceProject& p = fixture.project;
  fixture.view.setZoom(3);
  fixture.view.setScrollSteps(-5);
  fixture.import(path);
  EXPECT_EQ(p.recording().path(), path);
  EXPECT_EQ(p.recording().columnCount(), 12251);
  EXPECT_EQ(p.recording().signal().samples.size(), 222018u);
  ASSERT_NE(p.tracks().tracker(), nullptr);
  EXPECT_EQ(p.tracks().tracker()->params.f0FloorHz, 100.0f);
  EXPECT_EQ(p.tracks().tracker()->params.f0CeilingHz, 800.0f);
  EXPECT_EQ(fixture.view.zoom(), 0);
  EXPECT_EQ(fixture.view.scrollSteps(), 0);
}

TEST(WaveImportGeometry, EighteenByteFormatAndListChunkAreScannedThrough) {
  std::vector<std::int16_t> samples(20000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 7);
  WavFormat canonical;
  WavFormat eighteen;
  eighteen.formatChunkBytes = 18;
  WavFormat list;
  list.extraChunks = {{"LIST", Bytes(26, 'x')}};

  TempDir dir;
  AttachedProject reference;
  ASSERT_TRUE(reference.reopen(writeTemp(dir, makeWav16(canonical, samples), "a.wav"), 40000));
  AttachedProject withEighteen;
  ASSERT_TRUE(withEighteen.reopen(writeTemp(dir, makeWav16(eighteen, samples), "b.wav"), 40000));
  AttachedProject withList;
  ASSERT_TRUE(withList.reopen(writeTemp(dir, makeWav16(list, samples), "c.wav"), 40000));

  for (const AttachedProject* other : {&withEighteen, &withList}) {
    EXPECT_TRUE(other->host.messages.empty());
    EXPECT_EQ(other->project.recording().columnCount(),
              reference.project.recording().columnCount());
    EXPECT_EQ(other->project.recording().envelopeMaxY(),
              reference.project.recording().envelopeMaxY());
    EXPECT_EQ(other->project.recording().envelopeMinY(),
              reference.project.recording().envelopeMinY());
    EXPECT_EQ(other->project.recording().signal().samples,
              reference.project.recording().signal().samples);
  }
  EXPECT_EQ(reference.project.recording().signal().samples[19999],
            static_cast<float>(19999 * 7 - 65536 * 2));
}

// A chunk before the format chunk is passed over, even when its bytes at
// offset 20 look like a PCM format: the format chunk itself is read.
TEST(WaveImportGeometry, LeadingChunkIsPassedOverToTheFormatChunk) {
  Bytes body;
  put16(body, 1);     // offset 20: "format tag"
  put16(body, 1);     // channels
  put16(body, 8000);  // sample rate, low half
  put16(body, 0);     // sample rate, high half
  put16(body, 8000);  // average bytes per second
  put16(body, 0);
  put16(body, 1);    // block align
  put16(body, 8);    // bits
  WavFormat layout;  // the real format chunk says 16-bit at 44.1 kHz
  layout.leadingChunks = {{"JUNK", body}};
  TempDir dir;
  AttachedProject fixture;
  ASSERT_TRUE(fixture.reopen(writeTemp(dir, makeWav(layout, Bytes(4000, 128))), 4000));
  EXPECT_EQ(fixture.project.recording().format().sampleRate, 44100u);
  EXPECT_EQ(fixture.project.recording().format().bitsPerSample, 16);
  EXPECT_EQ(fixture.project.recording().sampleKind(), SampleKind::mono16);
}

// ---- refusals ------------------------------------------------------------------

struct RefusalCase {
  // It becomes part of the test's name, so it has to be unique within the table and made of
  // letters and digits.
  std::string name;
  Bytes file;
  // It may contain the path mark, which the test replaces with the real path before comparing.
  std::string text;
  std::int32_t dataBytes = 0;  // what a re-open expects
};
// Test names show the case name, not the bytes of the case.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// The edit is a plain function pointer, so the lambdas passed in cannot capture anything. The data
// is a count of zero bytes whatever the edited format says, so a case that changes the sample
// width or the channels also changes how many frames those bytes make.
Bytes withFormat(void (*edit)(WavFormat&), std::size_t dataBytes = 20000) {
  WavFormat layout;
  edit(layout);
  return makeWav(layout, Bytes(dataBytes, 0));
}

std::vector<RefusalCase> refusalCases() {
  Bytes riffx = makeWav16({}, std::vector<std::int16_t>(10000, 0));
  riffx[3] = 'X';
  Bytes tag0101 = makeWav16({}, std::vector<std::int16_t>(10000, 0));
  tag0101[21] = 1;
  const Bytes canonical = makeWav16({}, std::vector<std::int16_t>(10000, 0));
  Bytes formatOnly(canonical.begin(), canonical.begin() + 36);
  Bytes formatAndList = formatOnly;
  for (const char c : std::string("LIST\x04\0\0\0abcd", 12)) {
    formatAndList.push_back(static_cast<std::uint8_t>(c));
  }
  Bytes dataWithoutSize = formatOnly;
  for (const char c : std::string("data\x10\0", 6))
    dataWithoutSize.push_back(static_cast<std::uint8_t>(c));
  WavFormat junk;
  junk.leadingChunks = {{"JUNK", Bytes(16, 0)}};

  return {
      {"Empty", {}, notPcm},
      {"NotAudioAtAll", Bytes(600, 'x'), notPcm},
      {"TruncatedHeader", Bytes(canonical.begin(), canonical.begin() + 30),
       unreadable("Error in WAV file. No 'data' chunk marker.")},
      {"NotRiff", riffx, unreadable("Error in WAV/W64/RF64 file. Malformed 'fmt ' chunk.")},
      // The extensible tag without the extensible fields.
      {"ExtensibleTagWithoutItsFields", withFormat([](WavFormat& s) { s.formatTag = 0xFFFE; }),
       unreadable("File contains data in an unimplemented format.")},
      {"TagHighByte", tag0101, unreadable("Error in WAV/W64/RF64 file. Malformed 'fmt ' chunk.")},
      {"ThreeChannels", withFormat([](WavFormat& s) { s.channels = 3; }),
       "このファイルのチャンネル数(3)には対応していません\n読めるのはモノラルかステレオです\n\n" +
           pathMark},
      {"NoChannels", withFormat([](WavFormat& s) {
         s.channels = 0;
         s.blockAlign = 2;
       }),
       unreadable("Channel count is zero.")},
      {"ZeroByteRate", withFormat([](WavFormat& s) {
         s.avgBytesPerSecond = 0;
         s.sampleRate = 0;
       }),
       unreadable("Internal error : SF_INFO struct incomplete.")},
      {"ZeroSampleRate", withFormat([](WavFormat& s) {
         s.sampleRate = 0;
         s.avgBytesPerSecond = 88200;
       }),
       unreadable("Internal error : SF_INFO struct incomplete.")},
      // Below 100 Hz a 10 ms frame holds no whole sample.
      {"SampleRateOfOneHertz", withFormat([](WavFormat& s) { s.sampleRate = 1; }),
       "このファイルのサンプリング周波数(1 Hz)には対応していません\n\n" + pathMark},
      {"SampleRateAboveOneMegahertz", withFormat([](WavFormat& s) { s.sampleRate = 1'000'001; }),
       "このファイルのサンプリング周波数(1000001 Hz)には対応していません\n\n" + pathMark},
      {"NoDataChunk", formatOnly, unreadable("Error in WAV file. No 'data' chunk marker.")},
      {"ListButNoData", formatAndList, unreadable("Error in WAV file. No 'data' chunk marker.")},
      {"DataSizeCutOff", dataWithoutSize, tooShort},
      {"EmptyData", withFormat([](WavFormat&) {}, 0), tooShort},
      // 1000 bytes < 754 x 2: not one whole sample frame per column.
      {"ShortData", withFormat([](WavFormat&) {}, 1000), tooShort, 1000},
  };
}

class WaveImportRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Each case goes through both entrances, the import and the re-open, which must refuse with the
// same text, caption and buttons and with no owner window. The re-open gives no search question
// here, since the file exists.
TEST_P(WaveImportRefusal, EndsInItsMessageWithNothingLeftOpen) {
  TempDir dir;
  const std::string path = writeTemp(dir, GetParam().file);
  std::string text = GetParam().text;
  if (const std::size_t at = text.find(pathMark); at != std::string::npos) {
    text.replace(at, pathMark.size(), path);
  }
  // Counted before either fixture exists and compared after each refusal while its fixture is
  // still alive, so a file handle kept by the project would show up as one descriptor too many.
  const int descriptorsBefore = openDescriptorCount();
  for (bool reopen : {false, true}) {
    AttachedProject fixture;
    // Most cases expect 0 bytes, because they are refused before sizes matter. ShortData passes
    // 1000, the size its data really has, so that its shortness is the reason for the refusal and
    // not a mismatch with the project.
    const bool ok = reopen ? fixture.reopen(path, GetParam().dataBytes) : fixture.import(path);
    EXPECT_FALSE(ok);
    // This is an ASSERT because the lines below index the first message, which would be out of
    // range if nothing had been reported.
    ASSERT_EQ(fixture.host.messages.size(), 1u) << (reopen ? "reopen" : "import");
    EXPECT_EQ(fixture.host.messages[0].text, text);
    EXPECT_EQ(fixture.host.messages[0].caption, "WAVE");
    EXPECT_EQ(fixture.host.messages[0].buttons, Buttons::ok);
    EXPECT_EQ(fixture.host.messages[0].owner, Owner::none);
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, WaveImportRefusal, ::testing::ValuesIn(refusalCases()),
                         [](const auto& info) { return info.param.name; });

// Headers the reader takes that the fixed-offset parse used to refuse: the
// widths and tags it did not read, a byte rate or block align that disagrees
// with the format (both follow from channels, width and rate), and a chunk
// before the format chunk.
TEST(WaveImportHeaders, FormerlyRefusedHeadersOpen) {
  struct Case {
    const char* name;
    Bytes file;
    std::uint16_t bitsPerSample;  // of the PCM layout the samples come in
  };
  WavFormat junk;
  junk.leadingChunks = {{"JUNK", Bytes(16, 0)}};
  const Case cases[] = {
      {"FloatTag", withFormat([](WavFormat& s) {
         s.formatTag = 3;
         s.bitsPerSample = 32;
       }),
       16},
      {"TwentyFourBits", withFormat([](WavFormat& s) { s.bitsPerSample = 24; }, 20001), 16},
      {"ThirtyTwoBits", withFormat([](WavFormat& s) { s.bitsPerSample = 32; }), 16},
      {"BlockAlignMismatch", withFormat([](WavFormat& s) { s.blockAlign = 4; }), 16},
      {"ByteRateTooHighForTheStreamBuffer",
       withFormat([](WavFormat& s) { s.avgBytesPerSecond = 1u << 30; }), 16},
      {"LeadingChunk", makeWav(junk, Bytes(20000, 0)), 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    AttachedProject fixture;
    ASSERT_TRUE(fixture.import(writeTemp(dir, c.file)));
    EXPECT_TRUE(fixture.host.messages.empty());
    const WaveFormat& layout = fixture.project.recording().format();
    EXPECT_EQ(layout.bitsPerSample, c.bitsPerSample);
    EXPECT_EQ(layout.avgBytesPerSecond, layout.sampleRate * layout.blockAlign);
    // A playback's ring holds two seconds at this rate.
    EXPECT_EQ(layout.avgBytesPerSecond, 44100u * 2);
  }
}

TEST(WaveImportPath, MissingFileIsReportedUnderTheReadCaption) {
  TempDir dir;
  AttachedProject fixture;
  const int descriptorsBefore = openDescriptorCount();
  EXPECT_FALSE(fixture.import(dir.path("absent.wav")));
  ASSERT_EQ(fixture.host.messages.size(), 1u);
  EXPECT_EQ(fixture.host.messages[0].text,
            "WAVEファイルが見つかりません\n\n" + dir.path("absent.wav"));
  EXPECT_EQ(fixture.host.messages[0].caption, "WAVE読込");
  EXPECT_EQ(fixture.host.messages[0].buttons, Buttons::ok);
  EXPECT_EQ(fixture.host.messages[0].owner, Owner::none);
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

// A pipe or a folder at the path is no recording: refused at once as not a
// regular file, where opening the pipe the plain way would wait for a writer.
TEST(WaveImportPath, PipeAndFolderAreReportedAsNotRegularWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.path("pipe.wav").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path("folder.wav"));
  for (const std::string& path : {dir.path("pipe.wav"), dir.path("folder.wav")}) {
    AttachedProject fixture;
    const int descriptorsBefore = openDescriptorCount();
    EXPECT_FALSE(fixture.import(path));
    ASSERT_EQ(fixture.host.messages.size(), 1u) << path;
    EXPECT_EQ(fixture.host.messages[0].text,
              "WAVEファイルを開けません\n\n" + path + "\n通常のファイルではありません");
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
  }
}

TEST(ReopenWave, AChosenPipeIsRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.path("pipe.wav").c_str(), 0600), 0);
  AttachedProject fixture;
  fixture.host.dialogAnswers = {dir.path("pipe.wav")};
  EXPECT_FALSE(fixture.reopen(dir.path("moved.wav"), 8820));
  ASSERT_EQ(fixture.host.messages.size(), 2u);
  EXPECT_EQ(fixture.host.messages[1].text, "WAVEファイルを開けません\n\n" + dir.path("pipe.wav") +
                                               "\n通常のファイルではありません");
}

// A path of 256 bytes is refused before anything is opened, even though the
// file exists and is valid; 255 bytes still fit the stored path.
// A recording of more PCM than the project's 32-bit size holds (3 GiB of
// 16-bit samples, made sparse) is refused by name with the limit, never cut.
TEST(WaveImportPath, ARecordingBeyondTwoGibibytesIsRefusedWhole) {
  TempDir dir;
  WavFormat layout;
  layout.forgeDataSize = true;
  layout.forgedDataSize = static_cast<std::int32_t>(3u << 30);  // the field holds 3 GiB
  const std::string path = writeTemp(dir, makeWav(layout, {}), "long.wav");
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(44 + (3ull << 30))), 0);
  AttachedProject fixture;
  EXPECT_FALSE(fixture.import(path));
  ASSERT_EQ(fixture.host.messages.size(), 1u);
  EXPECT_EQ(fixture.host.messages[0].text,
            "録音が長すぎるため開けません\nこの形式で開けるのは6.8時間(2 GiB)まで、"
            "このファイルは10.1時間です\n\n" +
                path);
  EXPECT_EQ(fixture.project.recording().columnCount(), 0);
}

// A float recording holding samples that are no numbers opens with them as
// silence and says how many there were.
TEST(WaveImportPath, SamplesThatAreNoNumbersReadAsSilenceWithANote) {
  TempDir dir;
  std::vector<float> values(8000, 0.1f);
  std::fill(values.begin() + 100, values.begin() + 200, std::numeric_limits<float>::quiet_NaN());
  std::fill(values.begin() + 300, values.begin() + 350, -std::numeric_limits<float>::infinity());
  const std::string path = dir.path("float.wav");
  ASSERT_TRUE(
      testing::writeRecordingFloats(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, 1, values));
  AttachedProject fixture;
  EXPECT_TRUE(fixture.import(path));
  ASSERT_FALSE(fixture.host.messages.empty());
  EXPECT_EQ(fixture.host.messages.back().text,
            "数値でないサンプル(NaNまたは無限大)が150個あります\n無音として読みました\n\n" + path);
  EXPECT_EQ(fixture.project.recording().signal().samples[150], 0);
}

TEST(WaveImportPath, PathsLongerThan255BytesAreRefused) {
  TempDir dir;
  const Bytes wav = makeWav16({}, std::vector<std::int16_t>(4410, 0));
  for (const std::size_t length : {255u, 256u}) {
    const std::string name(length - dir.dir().size() - 1 - 4, 'n');
    const std::string path = writeTemp(dir, wav, name + ".wav");
    ASSERT_EQ(path.size(), length);
    AttachedProject fixture;
    fixture.import(path);
    if (length == 256) {
      ASSERT_EQ(fixture.host.messages.size(), 1u);
      EXPECT_EQ(fixture.host.messages[0].text, pathTooLong + std::string("\n\n").append(path));
      EXPECT_EQ(fixture.host.messages[0].caption, "WAVE");
      EXPECT_EQ(fixture.project.recording().path(), "");
      EXPECT_EQ(fixture.project.recording().columnCount(), 0);
    } else {
      for (const auto& message : fixture.host.messages) {
        EXPECT_EQ(message.text.find(pathTooLong), std::string::npos);
      }
      EXPECT_EQ(fixture.project.recording().path(), path);
      EXPECT_EQ(fixture.project.recording().columnCount(), 883);
    }
  }
}

// ---- sample layouts and graph rows ----------------------------------------------

struct DecodeCase {
  std::string name;
  std::uint16_t channels;
  std::uint16_t bits;
  // Its size also gives the frame size, which the test uses to build the silence and to check the
  // column width.
  Bytes frame;  // the first sample frame; all others are silence
  float signalValue;
  // Row 65 is the zero line, smaller rows lie above it, and a value v is drawn at 65 - ((v * 65)
  // >> 7), or >> 15 for 16 bits. The top 127 gives 8255 >> 7 = 64, so row 1; the bottom -128 gives
  // exactly -65, so row 130. The two ends are therefore not symmetrical. Each extreme starts from
  // zero, so a column with nothing above the line has 65 here, and one with nothing below it has
  // 65 as its lower row.
  std::uint8_t maxRow;
  std::uint8_t minRow;
};
// Test names show the case name, not the bytes of the case.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class SampleDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SampleDecoding, FirstColumnRowsAndSignalValue) {
  const DecodeCase& c = GetParam();
  const std::size_t frameBytes = c.frame.size();
  const Bytes silence(frameBytes, c.bits == 8 ? 128 : 0);
  Bytes data = c.frame;
  for (int i = 1; i < 2000; ++i) data.insert(data.end(), silence.begin(), silence.end());
  WavFormat layout;
  layout.channels = c.channels;
  layout.bitsPerSample = c.bits;
  layout.sampleRate = 8000;
  TempDir dir;
  AttachedProject fixture;
  VoiceProject& p = fixture.project;
  ASSERT_TRUE(fixture.reopen(writeTemp(dir, makeWav(layout, data)),
                             static_cast<std::int32_t>(data.size())));
  ASSERT_EQ(p.recording().bytesPerColumn(),
            static_cast<std::int32_t>(2 * frameBytes));  // two frames a column
  EXPECT_EQ(p.recording().signal().samples[0], c.signalValue);
  EXPECT_EQ(p.recording().signal().samples[1], 0.0f);
  EXPECT_EQ(p.recording().envelopeMaxY()[0], c.maxRow);
  EXPECT_EQ(p.recording().envelopeMinY()[0], c.minRow);
  EXPECT_EQ(p.recording().envelopeMaxY()[1], 65);
  EXPECT_EQ(p.recording().envelopeMinY()[1], 65);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SampleDecoding,
    ::testing::Values(DecodeCase{"Mono8Top", 1, 8, {255}, 127, 1, 65},
                      DecodeCase{"Mono8Bottom", 1, 8, {0}, -128, 65, 130},
                      DecodeCase{"Mono8Silence", 1, 8, {128}, 0, 65, 65},
                      // -1 x 65 >> 7 is -1 with an arithmetic shift (0 if it truncated).
                      DecodeCase{"Mono8MinusOne", 1, 8, {127}, -1, 65, 66},
                      DecodeCase{"Mono16Top", 1, 16, {0xff, 0x7f}, 32767, 1, 65},
                      DecodeCase{"Mono16Bottom", 1, 16, {0x00, 0x80}, -32768, 65, 130},
                      DecodeCase{"Mono16Silence", 1, 16, {0x00, 0x00}, 0, 65, 65},
                      DecodeCase{"Mono16Plus128", 1, 16, {0x80, 0x00}, 128, 65, 65},
                      DecodeCase{"Mono16Minus129", 1, 16, {0x7f, 0xff}, -129, 65, 66},
                      // Stereo: both channels shape the rows, the right one is the signal.
                      DecodeCase{"Stereo8", 2, 8, {255, 0}, -128, 1, 130},
                      DecodeCase{"Stereo8RightOnly", 2, 8, {128, 255}, 127, 1, 65},
                      DecodeCase{"Stereo16", 2, 16, {0x00, 0x80, 0xe8, 0x03}, 1000, 64, 130},
                      DecodeCase{
                          "Stereo16RightLow", 2, 16, {0xe8, 0x03, 0x00, 0x80}, -32768, 64, 130}),
    [](const auto& info) { return info.param.name; });

// Muting the left channel changes the envelope but not the tracker's signal.
TEST(SampleDecoding, StereoSignalIsTheRightChannel) {
  std::vector<std::int16_t> both;
  std::vector<std::int16_t> rightOnly;
  for (int i = 0; i < 8000; ++i) {
    const auto left = static_cast<std::int16_t>(30000 * std::sin(i * 0.05));
    const auto right = static_cast<std::int16_t>(5000 * std::sin(i * 0.11));
    both.insert(both.end(), {left, right});
    rightOnly.insert(rightOnly.end(), {0, right});
  }
  WavFormat stereo;
  stereo.channels = 2;
  TempDir dir;
  AttachedProject a;
  ASSERT_TRUE(a.reopen(writeTemp(dir, makeWav16(stereo, both), "a.wav"), 32000));
  AttachedProject b;
  ASSERT_TRUE(b.reopen(writeTemp(dir, makeWav16(stereo, rightOnly), "b.wav"), 32000));
  EXPECT_EQ(a.project.recording().sampleKind(), SampleKind::stereo16);
  EXPECT_EQ(a.project.recording().signal().samples, b.project.recording().signal().samples);
  EXPECT_NE(a.project.recording().envelopeMaxY(), b.project.recording().envelopeMaxY());
  for (int i = 0; i < 8000; ++i)
    ASSERT_EQ(a.project.recording().signal().samples[i], rightOnly[2 * i + 1]);
}

// ---- the pass against a column-by-column reference -----------------------------

struct ReferenceEnvelope {
  std::vector<std::uint8_t> maxY;
  std::vector<std::uint8_t> minY;
  std::vector<float> samples;
};

// Reads the data column by column, `bytesPerColumn` at a time, with silence
// after the end, exactly as the envelope pass is defined.
ReferenceEnvelope referenceEnvelope(const Bytes& data, int channels, int bits, int bytesPerColumn,
                                    int columnCount) {
  const int sampleBytes = bits / 8;
  const int frameBytes = channels * sampleBytes;
  // The shift divides by the full scale of the sample width, 128 or 32768, so that the product
  // with 65 comes out in rows.
  const int shift = bits == 8 ? 7 : 15;
  ReferenceEnvelope out;
  // Rows are filled with 0, a value that no computed row can take since those run from 1 to 130. A
  // column that the loop does not reach would stay recognisable.
  out.maxY.assign(static_cast<std::size_t>(columnCount), 0);
  out.minY.assign(static_cast<std::size_t>(columnCount), 0);
  // Reads one sample at a byte offset and supplies silence past the end of the data. In 8 bits a
  // missing byte counts as 128, which becomes 0. In 16 bits each byte is checked separately, so a
  // lone low byte of 0x7f at the very end reads as 127. The cast to int16_t restores the sign:
  // 0x7f and 0xff make 0xff7f, which is -129.
  auto value = [&](std::size_t at) -> int {
    if (sampleBytes == 1) return (at < data.size() ? data[at] : 128) - 128;
    const int lo = at < data.size() ? data[at] : 0;
    const int hi = at + 1 < data.size() ? data[at + 1] : 0;
    return static_cast<std::int16_t>(lo | (hi << 8));
  };
  for (int c = 0; c < columnCount; ++c) {
    // Both extremes start at zero, so the upper row is at most 65 and the lower row at least 65
    // even when all samples of a column lie on one side.
    int max = 0;
    int min = 0;
    for (int f = 0; f < bytesPerColumn / frameBytes; ++f) {
      const std::size_t at = static_cast<std::size_t>(c) * bytesPerColumn + f * frameBytes;
      int v = value(at);
      max = std::max(max, v);
      min = std::min(min, v);
      if (channels == 2) {
        // The same variable is used again for the right channel, so after this block it holds the
        // right sample of a stereo frame and the single sample of a mono one. That is the value
        // stored as the signal below, so the left channel must be read first.
        v = value(at + sampleBytes);
        max = std::max(max, v);
        min = std::min(min, v);
      }
      out.samples.push_back(static_cast<float>(v));
    }
    // The right shift rounds towards minus infinity, so the two sides are not mirror images: 10000
    // x 65 >> 15 is 19 and gives row 46, while -10000 gives -20 and row 85.
    out.maxY[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(65 - ((max * 65) >> shift));
    out.minY[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(65 - ((min * 65) >> shift));
    // The comparison is strict, so a column that ends exactly at the end of the data does not stop
    // the loop. With 441000 bytes in columns of 36, column 12249 ends at 441000 and the loop goes
    // on to column 12250, which is pure silence and ends it.
    if (static_cast<std::size_t>(c + 1) * bytesPerColumn > data.size()) break;
  }
  return out;
}

struct LayoutCase {
  std::string name;
  std::uint16_t channels;
  std::uint16_t bits;
  std::uint32_t rate;
  // Need not be a whole number of frames: 176403 bytes are 44100 stereo 16-bit frames and three
  // bytes more.
  std::size_t dataBytes;
};
// Test names show the case name, not the bytes of the case.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class EnvelopeReference : public ::testing::TestWithParam<LayoutCase> {};

// Noise over the whole range, long enough for several reads of whole columns.
// The pass on the calling thread, or in parts over a pool of `threads`.
void expectReferenceEnvelope(const LayoutCase& c, int threads) {
  Bytes data(c.dataBytes);
  std::uint32_t state = 12345;
  for (auto& byte : data) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  WavFormat layout;
  layout.channels = c.channels;
  layout.bitsPerSample = c.bits;
  layout.sampleRate = c.rate;
  TempDir dir;
  AttachedProject fixture;
  VoiceProject& p = fixture.project;
  WorkerPool pool(threads);
  if (threads > 1) p.useWorkerPool(&pool);
  ASSERT_TRUE(fixture.reopen(writeTemp(dir, makeWav(layout, data)),
                             static_cast<std::int32_t>(c.dataBytes)));
  const ReferenceEnvelope expected = referenceEnvelope(
      data, c.channels, c.bits, p.recording().bytesPerColumn(), p.recording().columnCount());
  EXPECT_EQ(p.recording().envelopeMaxY(), expected.maxY);
  EXPECT_EQ(p.recording().envelopeMinY(), expected.minY);
  ASSERT_EQ(p.recording().signal().samples.size(), expected.samples.size() + 1500);
  EXPECT_TRUE(std::equal(expected.samples.begin(), expected.samples.end(),
                         p.recording().signal().samples.begin()));
  EXPECT_TRUE(std::all_of(p.recording().signal().samples.end() - 1500,
                          p.recording().signal().samples.end(), [](float v) { return v == 0.0f; }));
}

TEST_P(EnvelopeReference, MatchesColumnByColumnReading) { expectReferenceEnvelope(GetParam(), 1); }

TEST_P(EnvelopeReference, MatchesColumnByColumnReadingInPartsOnAPool) {
  for (const int threads : {2, 3, 16}) {
    SCOPED_TRACE(threads);
    expectReferenceEnvelope(GetParam(), threads);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EnvelopeReference,
                         ::testing::Values(LayoutCase{"Mono8", 1, 8, 22050, 300001},
                                           LayoutCase{"Mono16", 1, 16, 44100, 441000},
                                           LayoutCase{"Stereo8", 2, 8, 11025, 123458},
                                           LayoutCase{"Stereo16", 2, 16, 48000, 1920004},
                                           LayoutCase{"Stereo16OddTail", 2, 16, 44100, 176403}),
                         [](const auto& info) { return info.param.name; });

// ---- the short last column ------------------------------------------------------

// 4413 samples, 10 bytes a column: the last column holds 3 real samples and 2
// of silence, and the pass ends there.
TEST(EnvelopePass, ShortLastColumnReadsSilence16) {
  std::vector<std::int16_t> samples(4413, 0);
  samples[4410] = samples[4411] = samples[4412] = -20000;
  TempDir dir;
  AttachedProject fixture;
  VoiceProject& p = fixture.project;
  ASSERT_TRUE(fixture.reopen(writeTemp(dir, makeWav16({}, samples)), 8826));
  ASSERT_EQ(p.recording().bytesPerColumn(), 10);
  ASSERT_EQ(p.recording().columnCount(), 883);
  EXPECT_EQ(p.recording().signal().samples.size(), 4415u + 1500u);
  EXPECT_EQ(p.recording().signal().samples[4412], -20000.0f);
  EXPECT_EQ(p.recording().signal().samples[4413], 0.0f);
  EXPECT_EQ(p.recording().signal().samples[4414], 0.0f);
  EXPECT_EQ(p.recording().envelopeMaxY()[882], 65);
  EXPECT_EQ(p.recording().envelopeMinY()[882], 65 + 40);  // (-20000 x 65) >> 15 = -40
  EXPECT_EQ(p.recording().envelopeMinY()[881], 65);
}

// 8-bit silence is 128: the missing byte of the last column must read as 128,
// not as 0 (which would be full scale below the line).
TEST(EnvelopePass, ShortLastColumnReadsSilence8) {
  WavFormat layout;
  layout.bitsPerSample = 8;
  layout.sampleRate = 8000;
  TempDir dir;
  AttachedProject fixture;
  VoiceProject& p = fixture.project;
  ASSERT_TRUE(fixture.reopen(writeTemp(dir, makeWav(layout, Bytes(1509, 128))), 1509));
  ASSERT_EQ(p.recording().bytesPerColumn(), 2);
  ASSERT_EQ(p.recording().columnCount(), 755);
  EXPECT_EQ(p.recording().envelopeMaxY()[754], 65);
  EXPECT_EQ(p.recording().envelopeMinY()[754], 65);
  EXPECT_EQ(p.recording().signal().samples[1509], 0.0f);
}

// ---- the data size ------------------------------------------------------------------

// A size that was never patched (negative, or larger than the file) becomes
// what the file holds; a re-open then compares the same figure.
TEST(EnvelopePass, UnpatchedDataSizeUsesWhatTheFileHolds) {
  const std::vector<std::int16_t> samples(4410, 300);
  for (const std::int32_t forged : {-1, 1000000000, 8821}) {
    WavFormat layout;
    layout.forgeDataSize = true;
    layout.forgedDataSize = forged;
    TempDir dir;
    const std::string path = writeTemp(dir, makeWav16(layout, samples));
    AttachedProject first;
    first.import(path);
    EXPECT_EQ(first.project.recording().dataBytes(), 8820) << forged;
    EXPECT_EQ(first.project.recording().columnCount(), 883) << forged;
    EXPECT_EQ(first.project.recording().signal().samples[4409], 300.0f) << forged;
    AttachedProject again;
    EXPECT_TRUE(again.reopen(path, first.project.recording().dataBytes())) << forged;
  }
}

TEST(EnvelopePass, SmallerDataSizeThanTheFileIsKept) {
  WavFormat layout;
  layout.forgeDataSize = true;
  layout.forgedDataSize = 8000;
  TempDir dir;
  AttachedProject fixture;
  ASSERT_TRUE(fixture.reopen(
      writeTemp(dir, makeWav16(layout, std::vector<std::int16_t>(4410, 300))), 8000));
  EXPECT_EQ(fixture.project.recording().dataBytes(), 8000);
  // The pass reads no further than the data size: the samples after it are silence.
  EXPECT_EQ(fixture.project.recording().signal().samples[3999], 300.0f);
  EXPECT_EQ(fixture.project.recording().signal().samples[4000], 0.0f);
}

// ---- recordings that end early ----------------------------------------------------

// A take cut short, as a recorder that crashed leaves it, opens with what can
// be read; the message names the file and how much of it that is. The
// envelope, the signal and the time axis end where the audio does.
TEST(RecordingEndsEarly, OpensWithWhatDecodesAndSaysHowMuch) {
  struct Case {
    const char* name;
    const char* file;
    bool flac;
    const char* caption;  // what the recording is
  };
  const Case cases[] = {{"16-bit WAV", "cut.wav", false, "WAVE"},
                        {"FLAC", "cut.flac", true, "FLAC"}};
  std::vector<std::int16_t> samples(88200);  // 2 s at 44.1 kHz
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(9000 * std::sin(0.05 * static_cast<double>(i)));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.path(c.file);
    if (c.flac) {
      ASSERT_TRUE(
          testing::writeRecording(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, samples));
    } else {
      ASSERT_TRUE(writeFile(path, makeWav16({}, samples)));
    }
    Bytes bytes = testing::readFile(path);
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(writeFile(path, bytes));

    AttachedProject fixture;
    VoiceProject& p = fixture.project;
    ASSERT_TRUE(fixture.import(path));
    ASSERT_EQ(fixture.host.messages.size(), 1u);
    const std::string& text = fixture.host.messages[0].text;
    EXPECT_EQ(text.rfind("ファイルが途中で終わっています\n読めた", 0), 0u) << text;
    EXPECT_NE(text.find("(全2.0秒の"), std::string::npos) << text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_EQ(fixture.host.messages[0].caption, c.caption);

    // About half of the take, as whole 16-bit frames.
    EXPECT_GT(p.recording().dataBytes(), 80000);
    EXPECT_LT(p.recording().dataBytes(), 100000);
    EXPECT_FLOAT_EQ(p.recording().durationSeconds(),
                    static_cast<float>(p.recording().dataBytes()) / 88200.0f);
    const std::size_t frames = static_cast<std::size_t>(p.recording().dataBytes() / 2);
    for (std::size_t i = 0; i < frames; ++i) {
      ASSERT_EQ(p.recording().signal().samples[i], samples[i]) << i;
    }
    // No column past the audio's end is left unread.
    for (std::size_t column = 0; column < p.recording().envelopeMaxY().size(); ++column) {
      ASSERT_NE(p.recording().envelopeMaxY()[column], 0) << column;
    }

    // The project made from it re-opens the same cut file.
    AttachedProject again;
    ASSERT_TRUE(again.reopen(path, p.recording().dataBytes()));
    EXPECT_EQ(again.project.recording().signal().samples, p.recording().signal().samples);
    AttachedProject whole;
    EXPECT_FALSE(whole.reopen(path, 176400));
    EXPECT_EQ(whole.host.messages.back().text,
              "Waveファイルがtloファイルの.wavと異なります\n\n" + path);
  }
}

// Once a recording has opened, its notes and refusals are captioned by what
// it is, and a refusal's text names it so too; a WAV's stay as they were.
TEST(RecordingEndsEarly, NotesAndRefusalsNameWhatTheRecordingIs) {
  struct Case {
    const char* name;
    int format;
    int channels;
    int frames;
    bool cut;             // the file cut at three quarters
    const char* caption;  // also what a refusal's text begins with
    const char* text;     // its start; a refusal's is followed by the path
    bool opens;
  };
  const Case cases[] = {
      {"cut MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, true, "MP3",
       "ファイルが途中で終わっています", true},
      {"cut AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 22050, true, "AIFF",
       "ファイルが途中で終わっています", true},
      {"cut 24-bit WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 22050, true, "WAVE",
       "ファイルが途中で終わっています", true},
      {"short FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 100, false, "FLAC",
       "FLACファイルのデータが短すぎます", false},
      {"short Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 100, false, "Ogg Vorbis",
       "Ogg Vorbisファイルのデータが短すぎます", false},
      {"short 16-bit WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 100, false, "WAVE",
       "WAVEファイルのデータが短すぎます", false},
      {"three-channel FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3, 22050, false, "FLAC",
       "このファイルのチャンネル数(3)には対応していません", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.path("take.rec");
    std::vector<std::int16_t> samples(static_cast<std::size_t>(c.frames * c.channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(9000 * std::sin(0.05 * static_cast<double>(i)));
    }
    ASSERT_TRUE(testing::writeRecording(path, c.format, 22050, c.channels, samples));
    if (c.cut) {
      Bytes bytes = testing::readFile(path);
      bytes.resize(bytes.size() * 3 / 4);
      ASSERT_TRUE(writeFile(path, bytes));
    }
    AttachedProject fixture;
    EXPECT_EQ(fixture.import(path), c.opens);
    ASSERT_FALSE(fixture.host.messages.empty());
    const testing::RecordedMessage& said = fixture.host.messages.back();
    EXPECT_EQ(said.caption, c.caption);
    EXPECT_EQ(said.text.rfind(c.text, 0), 0u) << said.text;
    EXPECT_NE(said.text.find(path), std::string::npos) << said.text;
  }
}

// ---- the streaming reader ----------------------------------------------------------

class StreamingReader : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::int16_t> ramp(4410);
    // The ramp starts at 1, so no sample is zero and a zero in a buffer is known to be filled-in
    // silence. The first bytes of the data are 1, 0, 2, 0, 3, 0.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i + 1);
    RecordingOpening opening = RecordingReader::open(writeTemp(dir, makeWav16({}, ramp)));
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the stream
    // without checking it.
    ASSERT_NE(opening.reader, nullptr);
    stream.emplace(std::move(opening.reader));
  }

  // Starts the stream at data byte 0 and stops it at `limit`.
  RecordingStream& rewind(std::int32_t limit) {
    stream->startAt(0, limit);
    return *stream;
  }

  // Declared before the stream and so destroyed after it: the reader is gone by the time the
  // directory goes.
  TempDir dir;
  // Optional because the stream needs an open reader, which does not exist until SetUp has written
  // the file.
  std::optional<RecordingStream> stream;
};

TEST_F(StreamingReader, TwoRegionsFilledCompletely) {
  RecordingStream& reader = rewind(8820);
  // The filler value differs from both silence and the small samples at the start of the ramp, so
  // bytes that were not written can be recognised.
  Bytes first(6, 0xAA);
  Bytes second(4, 0xAA);
  // The second region continues where the first one ends: six bytes take samples 1 to 3 and four
  // take samples 4 and 5, which leaves the position at 10.
  EXPECT_TRUE(reader.readBlocks(first.data(), 6, second.data(), 4));
  EXPECT_EQ(first, (Bytes{1, 0, 2, 0, 3, 0}));
  EXPECT_EQ(second, (Bytes{4, 0, 5, 0}));
  EXPECT_EQ(reader.position(), 10);
  EXPECT_EQ(reader.shortReads(), 0);
}

TEST_F(StreamingReader, LimitInsideTheSecondRegionFillsSilence) {
  // Eight bytes cover the first region and half of the second, which gets sample 4 and then two
  // zero bytes. The position stops at the limit of 8 and does not count the silence, and the call
  // reports the shortfall by returning false.
  RecordingStream& reader = rewind(8);
  Bytes first(6, 0xAA);
  Bytes second(4, 0xAA);
  EXPECT_FALSE(reader.readBlocks(first.data(), 6, second.data(), 4));
  EXPECT_EQ(second, (Bytes{4, 0, 0, 0}));
  EXPECT_EQ(reader.position(), 8);
  EXPECT_EQ(reader.shortReads(), 1);
}

TEST_F(StreamingReader, LimitInsideTheFirstRegionLeavesTheSecondAlone) {
  RecordingStream& reader = rewind(2);
  Bytes first(6, 0xAA);
  Bytes second(4, 0xAA);
  EXPECT_FALSE(reader.readBlocks(first.data(), 6, second.data(), 4));
  EXPECT_EQ(first, (Bytes{1, 0, 0, 0, 0, 0}));
  // The first region is padded to its full length, but the second keeps its filler because the
  // data ran out before it. A caller cannot take the second region as silence after such a read.
  EXPECT_EQ(second, Bytes(4, 0xAA));
  EXPECT_EQ(reader.shortReads(), 1);
  // At the limit nothing more is read, however often it is asked.
  EXPECT_FALSE(reader.readData(first.data(), 6));
  EXPECT_EQ(first, Bytes(6, 0));
  EXPECT_EQ(reader.position(), 2);
}

// ---- re-opening from a project ----------------------------------------------------

TEST(ReopenWave, DataSizeDifferingByOneByteIsRefused) {
  TempDir dir;
  const std::string path = writeTemp(dir, makeWav16({}, std::vector<std::int16_t>(4410, 0)));
  const int descriptorsBefore = openDescriptorCount();
  AttachedProject fixture;
  EXPECT_FALSE(fixture.reopen(path, 8821));
  ASSERT_EQ(fixture.host.messages.size(), 1u);
  EXPECT_EQ(fixture.host.messages[0].text,
            "Waveファイルがtloファイルの.wavと異なります\n\n" + path);
  EXPECT_EQ(fixture.host.messages[0].caption, "Talvoro");
  EXPECT_EQ(fixture.host.messages[0].buttons, Buttons::ok);
  EXPECT_EQ(fixture.host.messages[0].owner, Owner::mainWindow);
  EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

void expectSearchQuestion(const ScriptedHost& host, const std::string& path) {
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages[0].text, "WAVEファイルが見つかりません\n\n" + path + "\n\n探しますか？");
  EXPECT_EQ(host.messages[0].caption, "Talvoro");
  EXPECT_EQ(host.messages[0].buttons, Buttons::okCancel);
  EXPECT_EQ(host.messages[0].owner, Owner::mainWindow);
}

TEST(ReopenWave, MissingFileAndCancelEnds) {
  TempDir dir;
  AttachedProject fixture;
  fixture.host.answers = {Answer::cancel};
  EXPECT_FALSE(fixture.reopen(dir.path("moved.wav"), 8820));
  expectSearchQuestion(fixture.host, dir.path("moved.wav"));
  EXPECT_EQ(fixture.host.messages.size(), 1u);
  EXPECT_TRUE(fixture.host.dialogs.empty());
}

TEST(ReopenWave, MissingFileAskesForItWithTheOpenDialog) {
  TempDir dir;
  AttachedProject fixture;
  fixture.host.answers = {Answer::ok};
  fixture.host.dialogAnswers = {std::nullopt};
  EXPECT_FALSE(fixture.reopen(dir.path("moved.wav"), 8820));
  expectSearchQuestion(fixture.host, dir.path("moved.wav"));
  EXPECT_EQ(fixture.host.messages.size(), 1u);
  ASSERT_EQ(fixture.host.dialogs.size(), 1u);
  const testing::RecordedDialog& dialog = fixture.host.dialogs[0];
  EXPECT_FALSE(dialog.save);
  EXPECT_EQ(dialog.request.title, "WAVEファイルを開く");
  ASSERT_EQ(dialog.request.filters.size(), 3u);
  EXPECT_EQ(dialog.request.filters[0].description, "音声ファイル");
  EXPECT_EQ(dialog.request.filters[0].pattern, "*.wav *.flac *.aif *.aiff *.ogg *.opus *.mp3");
  EXPECT_EQ(dialog.request.filters[1].description, "Wave files(*.wav)");
  EXPECT_EQ(dialog.request.filters[1].pattern, "*.wav");
  EXPECT_EQ(dialog.request.filters[2].description, "All Files(*.*)");
  EXPECT_EQ(dialog.request.filters[2].pattern, "*.*");
  EXPECT_EQ(dialog.request.defaultExtension, "wav");
  EXPECT_EQ(dialog.request.initialName, "");
  EXPECT_TRUE(dialog.request.mustExist);
}

TEST(ReopenWave, ChosenFileThatCannotBeOpened) {
  TempDir dir;
  AttachedProject fixture;
  fixture.host.dialogAnswers = {dir.path("also-missing.wav")};
  EXPECT_FALSE(fixture.reopen(dir.path("moved.wav"), 8820));
  ASSERT_EQ(fixture.host.messages.size(), 2u);
  EXPECT_EQ(fixture.host.messages[1].text,
            "WAVEファイルが見つかりません\n\n" + dir.path("also-missing.wav"));
  EXPECT_EQ(fixture.host.messages[1].caption, "Talvoro");
  EXPECT_EQ(fixture.host.messages[1].buttons, Buttons::ok);
  EXPECT_EQ(fixture.host.messages[1].owner, Owner::mainWindow);
}

TEST(ReopenWave, ChosenFileReplacesTheStoredPath) {
  TempDir dir;
  const std::string found = writeTemp(dir, makeWav16({}, std::vector<std::int16_t>(4410, 0)));
  AttachedProject fixture;
  fixture.host.dialogAnswers = {found};
  EXPECT_TRUE(fixture.reopen(dir.path("moved.wav"), 8820));
  EXPECT_EQ(fixture.host.messages.size(), 1u);
  EXPECT_EQ(fixture.project.recording().path(), found);
  EXPECT_EQ(fixture.project.recording().columnCount(), 883);
  // The re-open leaves tracks, zoom and scroll to the loader.
  EXPECT_EQ(fixture.project.tracks().tracker(), nullptr);
  EXPECT_TRUE(fixture.project.tracks().f0().empty());
}

// ---- the tracking steps ----------------------------------------------------------

// 0.3 s of silence, then 1.2 s of a 220 Hz tone rich in harmonics, then 0.3 s
// of silence.
std::vector<std::int16_t> toneBetweenSilences() {
  constexpr int rate = 44100;
  // 1.8 s are 79380 samples, and the tone fills indexes 13230 to 66149. The rest stays at zero.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * 1.8), 0);
  for (int i = rate * 3 / 10; i < rate * 15 / 10; ++i) {
    double value = 0;
    for (int k = 1; k <= 10; ++k)
      value += std::sin(2 * std::numbers::pi * 220.0 * k * i / rate) / k;
    // The ten partials weigh 1, 1/2 and so on to 1/10, which add up to 2.93 at most, so the value
    // stays below 6000 x 2.93 = 17580 and fits 16 bits.
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(6000 * value);
  }
  return samples;
}

// A sung line with pauses: the import spread over pools of several sizes
// gives the same envelope, signal, F0 and volume as the import on the
// calling thread.
TEST(ImportTracking, APoolGivesTheSameProject) {
  struct Case {
    const char* name;
    std::uint16_t channels;
    std::uint32_t rate;
    double seconds;
  };
  for (const Case& c :
       {Case{"mono 44.1 kHz", 1, 44100, 6.3}, Case{"stereo 22.05 kHz", 2, 22050, 4.1},
        Case{"mono 8 kHz, one block", 1, 8000, 0.2}}) {
    SCOPED_TRACE(c.name);
    VoiceRecipe voice;
    voice.sampleRate = static_cast<int>(c.rate);
    voice.seconds = c.seconds;
    voice.f0 = gatedF0(melodyF0(), 0.1, c.seconds - 0.3);
    std::vector<std::int16_t> samples;
    for (const float v : synthVoice(voice)) {
      for (int channel = 0; channel < c.channels; ++channel)
        samples.push_back(static_cast<std::int16_t>(std::lround(v)));
    }
    WavFormat layout;
    layout.channels = c.channels;
    layout.sampleRate = c.rate;
    TempDir dir;
    const std::string path = writeTemp(dir, makeWav16(layout, samples));
    AttachedProject alone;
    const OpenOutcome aloneOpened = alone.project.importWave(path, &alone.progress);
    ASSERT_TRUE(aloneOpened);
    for (const int threads : {2, 3, 16}) {
      SCOPED_TRACE(threads);
      WorkerPool pool(threads);
      AttachedProject pooled;
      pooled.project.useWorkerPool(&pool);
      const OpenOutcome pooledOpened = pooled.project.importWave(path, &pooled.progress);
      ASSERT_TRUE(pooledOpened);
      EXPECT_EQ(pooled.project.recording().envelopeMaxY(),
                alone.project.recording().envelopeMaxY());
      EXPECT_EQ(pooled.project.recording().envelopeMinY(),
                alone.project.recording().envelopeMinY());
      EXPECT_EQ(pooled.project.recording().signal().samples,
                alone.project.recording().signal().samples);
      EXPECT_EQ(pooled.project.tracks().f0(), alone.project.tracks().f0());
      EXPECT_EQ(pooled.project.tracks().volume(), alone.project.tracks().volume());
      EXPECT_EQ(pooled.host.progressFractions, alone.host.progressFractions);
      EXPECT_EQ(pooledOpened.outcome.warnings.size(), aloneOpened.outcome.warnings.size());
    }
  }
}

// Over a pool the tracker runs while the envelope pass reads the recording.
// A recording cut short in that time (before the pass begins, so that every
// reader of the pass finds it shorter than the first one did, or once the
// first block is tracked, when the pass meets the cut as a short read) is
// read again in order and tracked again: the tracks are those of the signal
// the pass left, and the recording ends where its data does now.
TEST(ImportTracking, ARecordingCutWhileThePoolReadsItIsTrackedAsItIsLeft) {
  struct Cutter : ProgressListener {
    std::string path;
    std::uintmax_t size = 0;
    bool atBegin = false;
    bool cut = false;
    void cutOnce() {
      if (cut) return;
      cut = true;
      std::filesystem::resize_file(path, size);
    }
    void begin() override {
      if (atBegin) cutOnce();
    }
    void report(double) override { cutOnce(); }
    void end() override {}
  };
  VoiceRecipe voice;
  voice.sampleRate = 16000;
  voice.seconds = 40.0;
  voice.f0 = melodyF0();
  WavFormat layout;
  layout.sampleRate = 16000;
  const Bytes wav = makeWav16(layout, testing::pcm16(synthVoice(voice)));
  const auto wholeData = static_cast<std::int32_t>(wav.size() - 44);
  for (const bool atBegin : {true, false}) {
    for (const int threads : {2, 3, 8}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, cut at "
                                        << (atBegin ? "the beginning" : "the first block"));
      TempDir dir;
      Cutter cutter;
      cutter.path = dir.path("cut.wav");
      cutter.size = wav.size() / 3;
      cutter.atBegin = atBegin;
      ASSERT_TRUE(writeFile(cutter.path, wav));
      WorkerPool pool(threads);
      AttachedProject fixture;
      VoiceProject& p = fixture.project;
      p.useWorkerPool(&pool);
      ASSERT_TRUE(p.importWave(cutter.path, &cutter));
      ASSERT_TRUE(cutter.cut);
      if (atBegin) {
        EXPECT_LT(p.recording().dataBytes(), wholeData);
      }

      PitchTracker check;
      ASSERT_TRUE(check.run(p.recording().signal()).succeeded);
      ASSERT_EQ(p.frameCount(), check.output.count);
      EXPECT_TRUE(
          std::equal(p.tracks().f0().begin(), p.tracks().f0().end(), check.output.f0.begin()));
      // Every column is the recording's, or silence from some column on.
      const std::vector<std::uint8_t>& maxY = p.recording().envelopeMaxY();
      const auto lastRead = std::find_if(maxY.rbegin(), maxY.rend(), [](auto y) { return y != 0; });
      EXPECT_TRUE(std::all_of(maxY.begin(), lastRead.base(), [](auto y) { return y != 0; }));
    }
  }
}

// The tracker's messages are shown once its progress notice has closed, and
// still before the note of a recording that ends early.
TEST(ImportTracking, TrackerWarningsComeBeforeTheNoteOfACutRecording) {
  constexpr int rate = 100000;  // the tracker caps its prediction order and says so
  std::vector<std::int16_t> samples(rate);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(0.0314 * static_cast<double>(i)));
  }
  WavFormat layout;
  layout.sampleRate = rate;
  TempDir dir;
  const std::string path = dir.path("cut.wav");
  Bytes bytes = makeWav16(layout, samples);
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(writeFile(path, bytes));

  AttachedProject fixture;
  const OpenOutcome imported = fixture.project.importWave(path, &fixture.progress);
  ASSERT_TRUE(imported);
  EXPECT_TRUE(fixture.host.messages.empty()) << "nothing is shown while the notice is open";
  EXPECT_EQ(fixture.host.progressEnded, 1);
  ASSERT_TRUE(fixture.opened(imported));
  const std::vector<testing::RecordedMessage>& shown = fixture.host.messages;
  ASSERT_GE(shown.size(), 2u);
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
    EXPECT_EQ(shown[i].text, "Optimim order (102) exceeds that allowable (100); reduce Fs");
    EXPECT_EQ(shown[i].owner, Owner::none);
  }
  EXPECT_EQ(shown.back().text.rfind("ファイルが途中で終わっています", 0), 0u) << shown.back().text;
  EXPECT_EQ(shown.back().caption, "WAVE");
}

TEST(ImportTracking, TakesOverTheTrackerResult) {
  TempDir dir;
  AttachedProject fixture;
  VoiceProject& p = fixture.project;
  const OpenOutcome imported = p.importWave(writeTemp(dir, makeWav16({}, toneBetweenSilences())));
  ASSERT_TRUE(imported);
  EXPECT_FALSE(imported.outcome.notice);
  EXPECT_TRUE(fixture.host.messages.empty());
  // The tracker's limits, for the window's edit boxes.
  ASSERT_TRUE(imported.limits);
  EXPECT_EQ(imported.limits->floorHz, 100.0f);
  EXPECT_EQ(imported.limits->ceilingHz, 800.0f);

  const std::int32_t frames = p.frameCount();
  ASSERT_GT(frames, 150);
  EXPECT_EQ(p.tracks().f0().size(), static_cast<std::size_t>(frames));
  EXPECT_TRUE(p.tracks().tracker()->output.f0.empty()) << "the project owns the F0 values now";
  EXPECT_EQ(p.tracks().tracker()->output.count, frames);
  EXPECT_EQ(p.tracks().volume().size(), static_cast<std::size_t>(frames));

  // Frames well inside the tone are voiced at 220 Hz and loud; frames well
  // inside the silences are unvoiced and silent.
  for (int k = 50; k < 130; ++k) {
    EXPECT_NEAR(p.tracks().f0()[static_cast<std::size_t>(k)], 220.0f, 2.2f) << k;
    EXPECT_GT(p.tracks().volume()[static_cast<std::size_t>(k)], 40) << k;
  }
  for (int k : {5, 20, 160, 170}) {
    if (k >= frames) continue;
    EXPECT_EQ(p.tracks().f0()[static_cast<std::size_t>(k)], 0.0f) << k;
    EXPECT_EQ(p.tracks().volume()[static_cast<std::size_t>(k)], 0) << k;
  }
}

// ---- a recording held in memory ---------------------------------------------------

// The import over bytes held in memory is the import of the file that holds
// them: the same refusals and notes (naming the name the bytes are given),
// the same envelope, samples and tracks, on the calling thread and in parts
// on a pool, each part reading the bytes through a reader of its own.
TEST(ImportFromMemory, GivesWhatTheFileGives) {
  TempDir dir;
  VoiceRecipe voice;
  voice.seconds = 1.5;
  voice.f0 = gatedF0(melodyF0(), 0.1, 1.2);
  std::vector<std::int16_t> samples;
  for (const float v : synthVoice(voice))
    samples.push_back(static_cast<std::int16_t>(std::lround(v)));
  const std::string flacPath = dir.path("whole.flac");
  ASSERT_TRUE(
      testing::writeRecording(flacPath, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, samples));
  Bytes cutFlac = testing::readFile(flacPath);
  cutFlac.resize(cutFlac.size() * 3 / 4);
  const Bytes text = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o', '\n'};
  struct Case {
    const char* name;
    Bytes bytes;
  };
  for (const Case& c :
       {Case{"whole 16-bit WAV", makeWav16({}, samples)},
        Case{"FLAC cut at three quarters", cutFlac}, Case{"not a recording", text}}) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTemp(dir, c.bytes, "take.rec");
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(threads);
      WorkerPool pool(threads);
      AttachedProject fromFile;
      AttachedProject fromMemory;
      if (threads > 1) {
        fromFile.project.useWorkerPool(&pool);
        fromMemory.project.useWorkerPool(&pool);
      }
      const OpenOutcome filed = fromFile.project.importWave(path);
      const OpenOutcome held =
          fromMemory.project.importWave(RecordingSource::inMemory(c.bytes, path));
      ASSERT_EQ(held.outcome.done, filed.outcome.done);
      ASSERT_EQ(held.outcome.notice.has_value(), filed.outcome.notice.has_value());
      if (filed.outcome.notice) {
        EXPECT_EQ(testing::japaneseText(*held.outcome.notice),
                  testing::japaneseText(*filed.outcome.notice));
        EXPECT_EQ(testing::japaneseCaption(*held.outcome.notice),
                  testing::japaneseCaption(*filed.outcome.notice));
      }
      EXPECT_EQ(held.outcome.warnings.size(), filed.outcome.warnings.size());
      const VoiceProject& a = fromFile.project;
      const VoiceProject& b = fromMemory.project;
      EXPECT_EQ(b.recording().path(), a.recording().path());
      EXPECT_EQ(b.recording().dataBytes(), a.recording().dataBytes());
      EXPECT_EQ(b.recording().envelopeMaxY(), a.recording().envelopeMaxY());
      EXPECT_EQ(b.recording().envelopeMinY(), a.recording().envelopeMinY());
      EXPECT_EQ(b.recording().signal().samples, a.recording().signal().samples);
      EXPECT_EQ(b.tracks().f0(), a.tracks().f0());
      EXPECT_EQ(b.tracks().volume(), a.tracks().volume());
    }
  }
}

// The reading step alone takes the recording in as the import does and
// tracks nothing.
TEST(ImportFromMemory, ReadingAloneLeavesTheTracksAlone) {
  std::vector<std::int16_t> samples(44100);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(0.0314 * static_cast<double>(i)));
  }
  const Bytes wav = makeWav16({}, samples);
  AttachedProject imported;
  ASSERT_TRUE(imported.project.importWave(RecordingSource::inMemory(wav, "tone.wav")));
  AttachedProject read;
  const Outcome outcome = read.project.readRecording(RecordingSource::inMemory(wav, "tone.wav"));
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome.notice);
  EXPECT_EQ(read.project.frameCount(), 0);
  EXPECT_TRUE(read.project.tracks().f0().empty());
  EXPECT_EQ(read.project.recording().path(), "tone.wav");
  EXPECT_EQ(read.project.recording().envelopeMaxY(), imported.project.recording().envelopeMaxY());
  EXPECT_EQ(read.project.recording().signal().samples,
            imported.project.recording().signal().samples);
}

}  // namespace
}  // namespace talvoro
