// End-to-end runs of the subcommands that analyse recordings: analyze,
// convert and f0 on a WAV file, with the real pitch tracker.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include "cli_runner.h"
#include "project/voice_project.h"
#include "project_fixture.h"
#include "support/late_step_take.h"
#include "support/recording_writer.h"
#include "support/scripted_host.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A voice-like tone: harmonics of `hertz` with a gentle vibrato, 22050 Hz mono.
std::vector<std::uint8_t> toneWav(double seconds, double hertz) {
  constexpr int rate = 22050;
  // The length is cut to whole samples: 0.5 s gives 11025.
  const auto count = static_cast<std::size_t>(seconds * rate);
  std::vector<std::int16_t> samples(count);
  double phase = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / rate;
    // The phase is summed sample by sample, so the vibrato bends the pitch without a jump in the
    // wave. It swings 1 percent either way five times a second: 220 Hz moves between 217.8 and
    // 222.2, inside the tolerance of 5 Hz the tests allow around the median.
    phase +=
        2 * std::numbers::pi * hertz * (1 + 0.01 * std::sin(2 * std::numbers::pi * 5 * t)) / rate;
    double value = 0;
    for (int h = 1; h <= 8; ++h) value += std::sin(h * phase) / h;
    // Even if all eight harmonics peaked together, 1 + 1/2 + ... + 1/8 is about 2.72, so the
    // sample stays below 21750 and fits 16 bits.
    samples[n] = static_cast<std::int16_t>(8000 * value);
  }
  WavFormat layout;
  layout.sampleRate = rate;
  return makeWav16(layout, samples);
}

// Splits at newlines and drops them. A final newline adds no empty entry, but blank lines inside
// the text stay, so entry i is line i + 1.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Median F0 of the voiced frames.
float medianF0(const VoiceProject& project) {
  std::vector<float> voiced;
  for (float f0 : project.tracks().f0()) {
    if (f0 > 0) voiced.push_back(f0);
  }
  if (voiced.empty()) return 0;
  std::nth_element(voiced.begin(), voiced.begin() + voiced.size() / 2, voiced.end());
  return voiced[voiced.size() / 2];
}

TEST(CliAnalyze, SavesAProjectBesideTheRecording) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.path("take.wav"), toneWav(1.0, 220)));
  const CliRun run = runCli({"analyze", dir.path("take.wav")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Loaded loaded(dir.path("take.tlo"));
  ASSERT_TRUE(loaded.ok);
  // One second, and the silent tail the import adds for the tracker.
  EXPECT_GE(loaded.project.frameCount(), 100);
  EXPECT_LE(loaded.project.frameCount(), 110);
  EXPECT_NEAR(medianF0(loaded.project), 220, 5);
  EXPECT_EQ(loaded.project.recording().path(),
            std::filesystem::path(dir.path("take.wav")).lexically_normal().string())
      << "the project names the recording by its absolute path";
}

TEST(CliAnalyze, UsesTheGivenF0LimitsAndOutputName) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.path("take.wav"), toneWav(1.0, 150)));
  const std::string project = dir.path("limits.tlo");
  const CliRun run =
      runCli({"analyze", dir.path("take.wav"), "-o", project, "--f0-min", "60", "--f0-max", "400"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Loaded loaded(project);
  ASSERT_TRUE(loaded.ok);
  EXPECT_FLOAT_EQ(loaded.project.tracks().tracker()->params.f0FloorHz, 60);
  EXPECT_FLOAT_EQ(loaded.project.tracks().tracker()->params.f0CeilingHz, 400);
  EXPECT_NEAR(medianF0(loaded.project), 150, 4);
}

// A floor at or above the ceiling, given or default, is a wrong command line
// that names both limits, not a failed analysis with the tracker's terse text.
TEST(CliAnalyze, AFloorNotBelowTheCeilingIsAUsageError) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.path("take.wav"), toneWav(0.5, 150)));
  // The first pair contradicts itself. The other two set one limit against a default, so they
  // count on a default ceiling of at most 800 and a default floor of at least 90; if the defaults
  // change, these numbers may have to follow.
  const std::vector<std::vector<std::string>> limits = {
      {"--f0-min", "500", "--f0-max", "100"}, {"--f0-min", "800"}, {"--f0-max", "90"}};
  for (const std::vector<std::string>& given : limits) {
    for (const std::string command : {"analyze", "f0", "convert"}) {
      std::vector<std::string> arguments = {command, dir.path("take.wav"), "--labels",
                                            dir.path("none.txt")};
      // Only convert gets the labels option; two entries leave the command and the recording. The
      // label file is never written, so convert has to report the limits even though that file is
      // missing.
      if (command != "convert") arguments.resize(2);
      arguments.insert(arguments.end(), given.begin(), given.end());
      const CliRun run = runCli(arguments);
      // Exit code 2 marks a wrong command line, while a run that fails on a file or a label gives
      // 1 in the tests below.
      EXPECT_EQ(run.exitCode, 2) << command << " " << given[0] << " " << given[1];
      EXPECT_THAT(run.err, HasSubstr("より小さくしてください")) << run.err;
    }
  }
  // Checked once after all nine runs: this is where analyze would have saved its project by
  // default.
  EXPECT_FALSE(std::filesystem::exists(dir.path("take.tlo")));
}

TEST(CliAnalyze, ACorruptFileAmongSeveralFailsAloneAndIsNamed) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.path("one.wav"), toneWav(0.8, 200)));
  // Twelve bytes that begin like a WAVE file but hold no chunks, so neither a format nor samples
  // can be found.
  ASSERT_TRUE(writeFile(dir.path("two.wav"), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}));
  ASSERT_TRUE(writeFile(dir.path("three.wav"), toneWav(0.6, 300)));
  // The test only names this folder; the command has to create it.
  const std::string out = dir.path("projects");
  const CliRun run =
      runCli({"analyze", dir.path("one.wav"), dir.path("two.wav"), dir.path("three.wav"),
              dir.path("absent.wav"), "--out-dir", out, "-j", "3"});
  // One bad input is enough for exit code 1, although the two good recordings are still analysed
  // and saved.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("analyzed 2 of 4 files"));
  // Each failure is looked for on its own, so the order in which the files finish does not matter.
  EXPECT_THAT(run.err, HasSubstr("failed: " + dir.path("two.wav") + ": WAVE: "));
  EXPECT_THAT(run.err, HasSubstr("failed: " + dir.path("absent.wav") +
                                 ": WAVE読込: WAVEファイルが見つかりません"));
  EXPECT_TRUE(Loaded(out + "/one.tlo").ok);
  EXPECT_TRUE(Loaded(out + "/three.tlo").ok);
  EXPECT_FALSE(std::filesystem::exists(out + "/two.tlo"));
  EXPECT_FALSE(std::filesystem::exists(out + "/absent.tlo"));
  // Counting the entries catches a leftover under any name: only one.tlo and three.tlo may be
  // there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out),
                          std::filesystem::directory_iterator()),
            2)
      << "no staging files are left behind";
}

TEST(CliAnalyze, RefusesAmbiguousOutputs) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.path("a.wav"), toneWav(0.3, 200)));
  std::filesystem::create_directory(dir.path("other"));
  ASSERT_TRUE(writeFile(dir.path("other/a.wav"), toneWav(0.3, 200)));
  // A single -o name cannot hold the projects of two recordings.
  EXPECT_EQ(runCli({"analyze", dir.path("a.wav"), dir.path("other/a.wav"), "-o", dir.path("x.tlo")})
                .exitCode,
            2);
  // Project names come from the recording's file name without its folder, so both inputs would
  // become out/a.tlo.
  EXPECT_EQ(
      runCli({"analyze", dir.path("a.wav"), dir.path("other/a.wav"), "--out-dir", dir.path("out")})
          .exitCode,
      2)
      << "two projects would have the same name";
}

// The command line takes the other recording kinds wherever it takes a WAV,
// and the project it writes opens the same recording again.
TEST(CliAnalyze, TakesEveryRecordingKind) {
  struct Case {
    const char* name;
    int format;
  };
  // In libsndfile a format is a container combined with a sample encoding. FLAC and AIFF keep the
  // 16-bit samples exactly, while Vorbis and MP3 are lossy, so the pitch is compared with a
  // tolerance and not the samples.
  const Case cases[] = {{"take.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
                        {"take.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
                        {"take.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                        {"take.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}};
  const std::vector<std::uint8_t> wav = toneWav(1.0, 220);
  // Takes the header to be 44 bytes, one format chunk and one data chunk without extras; each
  // remaining pair of bytes is one sample. A longer header from the helper would put header bytes
  // among the samples.
  std::vector<std::int16_t> samples((wav.size() - 44) / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The low byte comes first and the cast brings back the sign: bytes 00 E0 make 57344, which
    // becomes -8192.
    samples[i] = static_cast<std::int16_t>(wav[44 + 2 * i] | (wav[45 + 2 * i] << 8));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each kind, so a take.tlo from the kind before cannot stand in for one that
    // was not written.
    TempDir dir;
    const std::string path = dir.path(c.name);
    ASSERT_TRUE(writeRecording(path, c.format, 22050, 1, samples));
    const CliRun run = runCli({"analyze", path, "-o", dir.path("take.tlo")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Loading the project checks that it can be opened again with a recording of this kind behind
    // it.
    Loaded loaded(dir.path("take.tlo"));
    ASSERT_TRUE(loaded.ok);
    EXPECT_NEAR(medianF0(loaded.project), 220, 5);
    // The f0 command reads the recording itself here, not the project just saved.
    const CliRun f0 = runCli({"f0", path, "--format", "tsv"});
    EXPECT_EQ(f0.exitCode, 0) << f0.err;
  }
}

// An MP3 cut after its Xing header made the decoder print its own warning
// line; only the reader's note, which names the file, is left.
TEST(CliF0, ACutMp3IsNotedInTheProgramsOwnWords) {
  TempDir dir;
  const std::string whole = dir.path("whole.mp3");
  const int format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  if (!canWriteRecording(whole, format, 44100, 1)) GTEST_SKIP() << "no MP3 writer here";
  std::vector<std::int16_t> samples(44100 * 5);
  for (std::size_t n = 0; n < samples.size(); ++n) {
    samples[n] = static_cast<std::int16_t>(
        8000 * std::sin(2 * std::numbers::pi * 220 * static_cast<double>(n) / 44100));
  }
  ASSERT_TRUE(writeRecording(whole, format, 44100, 1, samples));
  std::vector<std::uint8_t> bytes = readFile(whole);
  ASSERT_GT(bytes.size(), 12000u);
  bytes.resize(12000);
  const std::string cut = dir.path("cut.mp3");
  ASSERT_TRUE(writeFile(cut, bytes));
  const CliRun run = runCli({"f0", cut});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr(cut));
  EXPECT_THAT(run.err, Not(HasSubstr("Warning")));
  EXPECT_THAT(run.err, Not(HasSubstr("Xing")));
}

TEST(CliF0, AnalysesARecording) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.path("take.wav"), toneWav(0.5, 250)));
  const CliRun run = runCli({"f0", dir.path("take.wav"), "--format", "tsv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> rows = lines(run.out);
  // Half a second is about 50 frames, and the header adds a row, so the bound leaves some slack.
  ASSERT_GT(rows.size(), 40u);
  EXPECT_EQ(rows[0], "time\tf0\tvoiced\tvolume");
  // The middle row lies well inside the tone, away from its start and end, where voicing is least
  // certain.
  const std::string& middle = rows[rows.size() / 2];
  // The number starts after the first tab, and stod stops at the next one, so the rest of the row
  // needs no cutting.
  const double f0 = std::stod(middle.substr(middle.find('\t') + 1));
  EXPECT_NEAR(f0, 250, 6) << middle;
}

// --threads changes nothing in the table, printed or written to a file (over
// a pool the document is let go while the file is written); 0 threads is a
// wrong command line.
TEST(CliF0, AnyThreadCountPrintsTheSameTable) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.path("take.wav"), toneWav(3.0, 250)));
  const CliRun alone = runCli({"f0", dir.path("take.wav"), "--threads", "1"});
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  for (const char* threads : {"1", "2", "3", "16"}) {
    SCOPED_TRACE(threads);
    const CliRun pooled = runCli({"f0", dir.path("take.wav"), "--threads", threads});
    ASSERT_EQ(pooled.exitCode, 0) << pooled.err;
    EXPECT_EQ(pooled.out, alone.out);
    const std::string table = dir.path(std::string("table") + threads + ".csv");
    const CliRun written = runCli({"f0", dir.path("take.wav"), "--threads", threads, "-o", table});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_THAT(written.err, HasSubstr("wrote " + table));
    const std::vector<std::uint8_t> bytes = readFile(table);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), alone.out);
  }
  EXPECT_EQ(runCli({"f0", dir.path("take.wav")}).out, alone.out);
  EXPECT_EQ(runCli({"f0", dir.path("take.wav"), "--threads", "0"}).exitCode, 2);
}

// The pool starts while the recording opens: a recording that cannot be
// opened is still named, at any thread count, and nothing is written.
TEST(CliF0, AMissingRecordingIsNamedAtAnyThreadCount) {
  TempDir dir;
  for (const char* threads : {"1", "8"}) {
    SCOPED_TRACE(threads);
    const CliRun run =
        runCli({"f0", dir.path("absent.wav"), "--threads", threads, "-o", dir.path("table.csv")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr(dir.path("absent.wav")));
    EXPECT_THAT(run.err, HasSubstr("WAVEファイルが見つかりません"));
    EXPECT_FALSE(std::filesystem::exists(dir.path("table.csv")));
  }
}

// The bundled example: the notes its generator sings.
const std::vector<int> exampleNotes{67, 69, 67, 64, 62, 64, 67, 69, 62, 60};

TEST(CliConvert, TurnsTheBundledExampleIntoItsNotes) {
  TempDir dir;
  const std::string out = dir.path("example");
  const CliRun run = runCli({"convert", sourcePath("examples/phrase.wav"), "--labels",
                             sourcePath("examples/phrase.txt"), "--out-dir", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("registered 10 of 10 labels"));
  for (const char* name : {"phrase.tlo", "phrase.vsq", "phrase.mid", "phrase.png"}) {
    EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
    EXPECT_THAT(run.err, HasSubstr("wrote " + out + "/" + name));
  }
  Loaded loaded(out + "/phrase.tlo");
  ASSERT_TRUE(loaded.ok);
  int used = 0;
  for (const Syllable& slot : loaded.project.syllables()) used += slot.startFrame >= 0 ? 1 : 0;
  EXPECT_EQ(used, 10);

  const CliRun midi = runPython(sourcePath("tests/cli/read_midi.py"), {out + "/phrase.mid"});
  ASSERT_EQ(midi.exitCode, 0) << midi.err;
  std::vector<int> notes;
  for (const std::string& line : lines(midi.out)) {
    if (line.rfind("note ", 0) == 0) notes.push_back(std::stoi(line.substr(5)));
  }
  EXPECT_EQ(notes, exampleNotes);
}

TEST(CliConvert, TheBundledExampleAsUstxMusicXmlAndLabelsWithItsNotesAndLyrics) {
  TempDir dir;
  const std::string ustx = dir.path("phrase.ustx");
  const std::string score = dir.path("phrase.musicxml");
  const std::string labels = dir.path("phrase.txt");
  const CliRun run = runCli({"convert", sourcePath("examples/phrase.wav"), "--labels",
                             sourcePath("examples/phrase.txt"), "--ustx", ustx, "--musicxml", score,
                             "--labels-out", labels, "--tempo", "auto"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Ten onsets are too few to tell a beat from chance.
  EXPECT_THAT(run.err, HasSubstr("using 150 BPM"));
  std::vector<int> tones;
  for (const std::string& line : lines(readTextFile(ustx))) {
    // The prefix is eight spaces and "tone: ", 14 characters, so a tone entry at another depth of
    // the file is not counted.
    if (line.rfind("        tone: ", 0) == 0) tones.push_back(std::stoi(line.substr(14)));
  }
  EXPECT_EQ(tones, exampleNotes);
  EXPECT_THAT(readTextFile(score), HasSubstr("<text>あ</text>"));
  // The labels come back out at the true times of the frames nearest to the
  // times they went in with (half a frame of 220 / 22050 s at most).
  const std::vector<std::string> in = lines(readTextFile(sourcePath("examples/phrase.txt")));
  const std::vector<std::string> out = lines(readTextFile(labels));
  // Stops here on a different count, since the loop below pairs the rows by index.
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Reads the second field: the text from the first tab on is "\t0.5\t...", and stod skips the
    // leading tab and stops at the next one, giving 0.5.
    const auto end = [](const std::string& line) {
      return std::stod(line.substr(line.find('\t')));
    };
    // Half a frame is 4.99 ms, and another 0.5 ms is left for rounding in the printed text.
    // Parsing the whole row gives its start time, because stod stops at the first tab.
    EXPECT_NEAR(std::stod(out[i]), std::stod(in[i]), 0.5 * 220 / 22050 + 0.0005) << out[i];
    EXPECT_NEAR(end(out[i]), end(in[i]), 0.5 * 220 / 22050 + 0.0005) << out[i];
    // From the last tab on, the row is the lyric alone, which has to come back unchanged.
    EXPECT_EQ(out[i].substr(out[i].rfind('\t')), in[i].substr(in[i].rfind('\t')));
  }
}

TEST(CliConvert, WritesNothingWhenOneOutputFails) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.path("take.wav"), toneWav(1.0, 220)));
  // The unnamed stream is closed at the end of this statement, so the label is on disk before the
  // command runs. A named stream could still hold it in its buffer.
  std::ofstream(dir.path("take.txt")) << "0.1\t0.5\tか\n";
  // The folder "nowhere" does not exist, so the MIDI file cannot be written. The project and the
  // VSQ file could be, and the checks below make sure that neither is left behind.
  const CliRun run = runCli({"convert", dir.path("take.wav"), "--labels", dir.path("take.txt"),
                             "-o", dir.path("take.tlo"), "--vsq", dir.path("take.vsq"), "--mid",
                             dir.path("nowhere/take.mid")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path("take.tlo")));
  EXPECT_FALSE(std::filesystem::exists(dir.path("take.vsq")));
}

TEST(CliConvert, RefusedLabelsStopTheOutputsUnlessPartial) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.path("take.wav"), toneWav(1.0, 220)));
  std::ofstream(dir.path("take.txt")) << "0.1\t0.5\tか\n0.3\t0.6\tさ\n";
  const std::vector<std::string> base{"convert",  dir.path("take.wav"),
                                      "--labels", dir.path("take.txt"),
                                      "--mid",    dir.path("take.mid")};
  const CliRun strict = runCli(base);
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_THAT(strict.err, HasSubstr("take.txt:2: refused: すでにある音節と重なります"));
  // This also prepares the next step: with no MIDI file left by the strict run, the one found
  // after the partial run must come from that run.
  EXPECT_FALSE(std::filesystem::exists(dir.path("take.mid")));

  std::vector<std::string> partial = base;
  partial.push_back("--partial");
  // With --partial the refused label no longer counts as a failure, and the other label still
  // reaches the output.
  EXPECT_EQ(runCli(partial).exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path("take.mid")));
}

// The median F0 column of an f0 table.
double medianTableF0(const std::string& table) {
  std::vector<double> voiced;
  const std::vector<std::string> rows = lines(table);
  // Row 0 holds the column names and would not parse as a number.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // The default table separates its columns with commas, unlike the tsv format used above; the
    // F0 is the second column.
    const double f0 = std::stod(rows[i].substr(rows[i].find(',') + 1));
    if (f0 > 0) voiced.push_back(f0);
  }
  if (voiced.empty()) return 0;
  std::nth_element(voiced.begin(), voiced.begin() + voiced.size() / 2, voiced.end());
  // The same rule as in medianF0: for an even count, the upper of the two middle values.
  return voiced[voiced.size() / 2];
}

TEST(CliFixOctaves, CorrectsTheTrackRightAfterEachAnalysis) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.path("high.wav"), octaveLowNoteWav()));
  const CliRun plain = runCli({"f0", dir.path("high.wav")});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // Pins down the starting point: if the tracker found 800 Hz by itself, the checks below would
  // pass without any correction.
  EXPECT_NEAR(medianTableF0(plain.out), 400, 8) << "the tracker's own track is an octave low";

  const CliRun fixed = runCli({"f0", dir.path("high.wav"), "--fix-octaves"});
  ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
  // A tolerance of 16 at 800 Hz is the same 2 percent as 8 at 400 Hz.
  EXPECT_NEAR(medianTableF0(fixed.out), 800, 16);
  EXPECT_THAT(fixed.err, HasSubstr("octave check: changed "));
  // One run means that the changed frames form a single unbroken stretch, as a single held note
  // should give.
  EXPECT_THAT(fixed.err, HasSubstr(" frames in 1 runs"));

  // The table, the saved project, the conversion and the segmentation are checked one after the
  // other, because each command does its own analysis and has to apply the correction itself.
  ASSERT_EQ(runCli({"analyze", dir.path("high.wav"), "--fix-octaves"}).exitCode, 0);
  Loaded analyzed(dir.path("high.tlo"));
  ASSERT_TRUE(analyzed.ok);
  EXPECT_NEAR(medianF0(analyzed.project), 800, 16);

  std::ofstream(dir.path("high.txt")) << "0.2\t0.8\tあ\n";
  const CliRun converted =
      runCli({"convert", dir.path("high.wav"), "--labels", dir.path("high.txt"), "-o",
              dir.path("converted.tlo"), "--fix-octaves"});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  Loaded convertedProject(dir.path("converted.tlo"));
  ASSERT_TRUE(convertedProject.ok);
  EXPECT_NEAR(medianF0(convertedProject.project), 800, 16);

  const CliRun segmented = runCli({"segment", dir.path("high.wav"), "--fix-octaves"});
  ASSERT_EQ(segmented.exitCode, 0) << segmented.err;
  EXPECT_THAT(segmented.err, HasSubstr(" frames in 1 runs"));
  // Segment prints label rows on standard output, while the octave report goes to standard error
  // and so stays out of the labels.
  EXPECT_THAT(segmented.out, HasSubstr("\tあ\n"));
}

TEST(CliFixOctaves, AProjectKeepsItsOwnF0) {
  TempDir dir;
  const std::string project = writeToneProject(dir.path(""), 0.5, 220.0f, {});
  for (const char* command : {"f0", "segment"}) {
    // The input is a project, whose F0 is already stored, so the option is refused as a wrong
    // command line instead of being ignored.
    const CliRun run = runCli({command, project, "--fix-octaves"});
    EXPECT_EQ(run.exitCode, 2) << command;
    EXPECT_THAT(run.err, HasSubstr(std::string(command) + ": --fix-octaves applies to recordings"));
  }
}

// The late step take at 22.05 and 11.025 kHz, where a frame is 220 / 22050 s
// = 9.977 ms: 50 s into it the frames run 0.11 s ahead of 10 ms frames.
constexpr int takeRates[] = {22050, 11025};
// 480 ticks a quarter note at 150 BPM make 1200 ticks a second, so a frame of 9.977 ms is just
// under 12 ticks.
constexpr double ticksPerSecond = 480 * 150 / 60.0;

std::string writeLateStepTake(const TempDir& dir, int rate) {
  LateStepTake take;
  take.sampleRate = rate;
  const std::string path = dir.path("take.wav");
  writeFile(path, lateStepTakeWav(take));
  return path;
}

// (tick, value) of the first bend at or after `from` that is past half of the
// largest bend at or after it: where the sung step shows.
std::pair<long, long> stepBend(const std::vector<std::pair<long, long>>& bends, long from) {
  // Starts at 0, so only upward bends count. If there are none, nothing can exceed half of 0 in
  // the second loop and the result is -1.
  long largest = 0;
  for (const auto& [tick, value] : bends) {
    if (tick >= from) largest = std::max(largest, value);
  }
  for (const auto& bend : bends) {
    // Returns the first match in list order, so the bends must come sorted by tick. With values 0,
    // 1000, 4000, 3900 the threshold is 2000 and the third bend is returned; the small one before
    // it is passed over.
    if (bend.first >= from && bend.second > largest / 2) return bend;
  }
  // A tick of -1 is far from every expected position, so a missing step fails the caller's
  // comparison.
  return {-1, 0};
}

TEST(CliF0, PrintsEachFramesTrueTime) {
  for (const int rate : takeRates) {
    SCOPED_TRACE(rate);
    TempDir dir;
    const CliRun run = runCli({"f0", writeLateStepTake(dir, rate)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = lines(run.out);
    // 5200 frames are 51.9 s, so the rows read below, near 50 s, are sure to exist.
    ASSERT_GT(rows.size(), 5200u);
    // Frame 5011 starts at sample 5011 x 220 of 22050 (5011 x 110 of 11025).
    EXPECT_EQ(rows[1 + 5011].substr(0, rows[1 + 5011].find(',')), "49.996372");
    // The first frame of the step from 220 to 330 Hz sung at 50.6 s.
    const double period = 220.0 / 22050;
    std::string stepRow;
    for (std::size_t k = 1; k < rows.size() && stepRow.empty(); ++k) {
      const double f0 = std::stod(rows[k].substr(rows[k].find(',') + 1));
      // 275 Hz is halfway between the two notes, so a small pitch error on either side does not
      // move the step.
      if (f0 > 275) stepRow = rows[k];
    }
    ASSERT_FALSE(stepRow.empty());
    // Times counted in frames of 10 ms would put this row near 50.7 s, more than ten times the
    // tolerance away.
    EXPECT_NEAR(std::stod(stepRow), LateStepTake{}.stepAt, period) << stepRow;
  }
}

// A syllable from 50.000 to 51.000 s: the note starts and ends within half a
// frame (7 ticks) of those times in both writers, and the pitch step sung at
// 50.6 s shows in the bend within a frame (12 ticks) of 50.6 s.
TEST(CliConvert, NotesAndBendsSitAtTheirTrueTimes) {
  // The note should run from tick 60000 to 61200, with the step at 60720.
  const long noteStart = std::lround(50.0 * ticksPerSecond);
  const long noteEnd = std::lround(51.0 * ticksPerSecond);
  const long step = std::lround(LateStepTake{}.stepAt * ticksPerSecond);
  for (const int rate : takeRates) {
    SCOPED_TRACE(rate);
    TempDir dir;
    std::ofstream(dir.path("take.txt")) << "50.000\t51.000\tか\n";
    const CliRun run =
        runCli({"convert", writeLateStepTake(dir, rate), "--labels", dir.path("take.txt"), "--vsq",
                dir.path("take.vsq"), "--mid", dir.path("take.mid")});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const CliRun smf =
        runPython(sourcePath("tests/cli/read_midi.py"), {dir.path("take.mid"), "--bends"});
    ASSERT_EQ(smf.exitCode, 0) << smf.err;
    long start = -1, end = -1;
    std::vector<std::pair<long, long>> bends;
    for (const std::string& line : lines(smf.out)) {
      std::istringstream fields(line);
      std::string kind;
      fields >> kind;
      long key = 0, a = 0, b = 0;
      // A note line carries key, start and end. A later note would replace an earlier one, but the
      // single label gives only one.
      if (kind == "note" && fields >> key >> a >> b) std::tie(start, end) = std::pair(a, b);
      if (kind == "bend" && fields >> a >> b) bends.emplace_back(a, b);
    }
    EXPECT_NEAR(start, noteStart, 7);
    EXPECT_NEAR(end, noteEnd, 7);
    // Bends before the note are left out by searching from its start. The value of the bend found
    // is printed if the check fails.
    EXPECT_NEAR(stepBend(bends, start).first, step, 12) << stepBend(bends, start).second;

    // The VSQ score text: ticks 7680 (four bars) later.
    const CliRun vsq =
        runPython(sourcePath("tests/cli/read_midi.py"), {dir.path("take.vsq"), "--score"});
    ASSERT_EQ(vsq.exitCode, 0) << vsq.err;
    long vsqStart = -1, vsqLength = -1;
    std::vector<std::pair<long, long>> vsqBends;
    std::string section;
    for (const std::string& line : lines(vsq.out)) {
      if (line.rfind("score ", 0) != 0) continue;
      const std::string text = line.substr(6);
      // Remembers the current section, since the same key can appear in several of them. A header
      // without an equals sign is then skipped below.
      if (text.starts_with("[")) section = text;
      const std::size_t equals = text.find('=');
      if (equals == std::string::npos) continue;
      const std::string key = text.substr(0, equals), value = text.substr(equals + 1);
      // In the event list the key is the tick and the value names the event; the length stands
      // apart, in the section with that event's name. Both are needed for the end of the note.
      if (section == "[EventList]" && value == "ID#0001") vsqStart = std::stol(key);
      if (section == "[ID#0001]" && key == "Length") vsqLength = std::stol(value);
      if (section == "[PitchBendBPList]") vsqBends.emplace_back(std::stol(key), std::stol(value));
    }
    EXPECT_NEAR(vsqStart, 7680 + noteStart, 7);
    EXPECT_NEAR(vsqStart + vsqLength, 7680 + noteEnd, 7);
    // The search starts at the VSQ's own note start, which already includes the four bars in
    // front: 7680 + 60000 = 67680.
    EXPECT_NEAR(stepBend(vsqBends, vsqStart).first, 7680 + step, 12);
  }
}

}  // namespace
}  // namespace talvoro::testing
