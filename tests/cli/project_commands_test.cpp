// End-to-end runs of the subcommands that work on a saved project: labels,
// export, f0 and render, on projects written by the fixture.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_runner.h"
#include "project/voice_project.h"
#include "project_fixture.h"
#include "support/scripted_host.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// "か" and "さ" in Shift-JIS.
const std::string ka = "\x82\xA9";
const std::string sa = "\x82\xB3";

// Splits on '\n' and drops it. A final newline adds no empty element: "a\nb\n" gives two lines,
// which the exact comparisons below rely on.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before a
// command is started on it. Binary mode keeps the bytes as given.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The folder's entries, to see that a failed command left nothing behind.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order; sorting makes the list comparable with a literal one.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CliCommandLine, UsageErrorsAndHelp) {
  // The exit codes used throughout: 2 for a wrong command line, 1 for a command that was
  // understood but failed, 0 for success.
  EXPECT_EQ(runCli({}).exitCode, 2);
  EXPECT_EQ(runCli({"frobnicate"}).exitCode, 2);
  EXPECT_EQ(runCli({"export"}).exitCode, 2) << "the project is required";
  EXPECT_EQ(runCli({"f0", "x.wav", "--format", "xml"}).exitCode, 2);
  const CliRun help = runCli({"analyze", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out, HasSubstr("--out-dir"));
  EXPECT_THAT(help.out, HasSubstr("--f0-min"));
  for (const char* command : {"labels", "export", "convert", "f0", "render"}) {
    EXPECT_EQ(runCli({command, "--help"}).exitCode, 0) << command;
  }
}

// The version is the build's one, the same the About box shows.
TEST(CliCommandLine, VersionPrintsTheProjectVersion) {
  const CliRun run = runCli({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  // TALVORO_TEST_VERSION must be a string literal, since it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(run.out, "talvoro-cli " TALVORO_TEST_VERSION "\n");
  EXPECT_EQ(run.err, "");
}

// Each line the label file refuses, in the command line's words.
TEST(CliLabels, WordsEachRefusedLine) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 2.0, 220, {});
  struct Case {
    const char* line;
    const char* words;
  };
  const Case cases[] = {
      {"1 2 か", "expected 3 tab-separated fields (start, end, lyric), found 1"},
      {"1\t2\tか\textra", "expected 3 tab-separated fields (start, end, lyric), found 4"},
      {" one \t2\tか", "start time \"one\" is not a number"},
      {"1\t\tか", "end time \"\" is not a number"},
      {"-0.5\t2\tか", "start time is negative"},
      {"3\t2\tか", "end time lies before the start time"},
      {"1\t99999999\tか", "end time is beyond any recording"},
      {"1\t2\t\xE3\x81", "lyric is not UTF-8 text"},
      {"1\t2\ta\x01"
       "b",
       "lyric contains a control character"},
  };
  std::string text;
  for (const Case& c : cases) text += std::string(c.line) + "\n";
  const std::string labels = dir.path("take.txt");
  writeText(labels, text);
  const CliRun run = runCli({"labels", project, labels});
  EXPECT_EQ(run.exitCode, 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_THAT(run.err, HasSubstr(labels + ":" + std::to_string(i + 1) +
                                   ": refused: " + cases[i].words + "\n"));
  }

  const std::string utf16 = dir.path("utf16.txt");
  writeText(utf16, std::string("\xFF\xFE"
                               "0\0\t\0"
                               "1\0",
                               8));
  EXPECT_THAT(
      runCli({"labels", project, utf16}).err,
      HasSubstr(utf16 + ":1: refused: UTF-16のファイルは読めません。UTF-8で保存してください\n"));
}

TEST(CliLabels, RegistersLabelsAndReportsEveryRefusedLineByNumber) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 2.0, 220, {});
  const std::string labels = dir.path("take.txt");
  writeText(labels,
            "0.100000\t0.500000\tか\n"  // 1: registered, frames 10..50
            "0.300000\t0.600000\tさ\n"  // 2: overlaps line 1
            "zero\t1\tた\n"             // 3: not a number
            "5.0\t6.0\tな\n"            // 4: after the recording
            "0.700000\t0.700000\tは\n"  // 5: empty range
            "0.800000\t1.200000\tま\n"  // 6: registered
            "1.3\t1.4\tあいうえお\n");  // 7: lyric too long
  const CliRun dryRun = runCli({"labels", project, labels});
  EXPECT_EQ(dryRun.exitCode, 1);
  for (const char* expected :
       {":2: refused: すでにある音節と重なります", ":3: refused: start time \"zero\"",
        ":4: refused: lies outside the recording", ":5: refused: start and end are the same",
        ":7: refused: 歌詞が長すぎます 歌詞はShift-JISで9バイト"}) {
    EXPECT_THAT(dryRun.err, HasSubstr(labels + expected));
  }
  EXPECT_THAT(dryRun.err, HasSubstr("registered 2 of 7 labels"));
  EXPECT_THAT(dryRun.err, Not(HasSubstr(":1:")));
  EXPECT_THAT(dryRun.err, Not(HasSubstr(":6:")));

  // Refused lines keep the project from being saved unless --partial is given.
  const std::vector<std::uint8_t> before = readFile(project);
  EXPECT_EQ(runCli({"labels", project, labels, "--save"}).exitCode, 1);
  EXPECT_EQ(readFile(project), before);

  const std::string saved = dir.path("labelled.tlo");
  const CliRun partial = runCli({"labels", project, labels, "-o", saved, "--partial"});
  EXPECT_EQ(partial.exitCode, 0) << partial.err;
  EXPECT_EQ(readFile(project), before);
  Loaded loaded(saved);
  ASSERT_TRUE(loaded.ok);
  const std::vector<Syllable> used = loaded.used();
  ASSERT_EQ(used.size(), 2u);
  EXPECT_EQ(used[0].startFrame, 10);
  EXPECT_EQ(used[0].endFrame, 50);
  EXPECT_EQ(std::string(used[0].lyric.data()), ka);
  EXPECT_EQ(used[1].startFrame, 80);
  EXPECT_EQ(used[1].endFrame, 120);
  EXPECT_EQ(std::string(used[1].lyric.data()), "\x82\xDC");  // ま
}

TEST(CliLabels, SavesInPlaceWhenEveryLineIsRegistered) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 2.0, 220, {});
  const std::string labels = dir.path("take.txt");
  // The second label starts exactly where the first ends, at 0.4 s. Touching ranges are not an
  // overlap, so both are registered and --save needs no --partial.
  writeText(labels, "0.2\t0.4\tか\n0.4\t0.9\tさ\n");
  const CliRun run = runCli({"labels", project, labels, "--save"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  Loaded loaded(project);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.used().size(), 2u);
}

TEST(CliLabels, ALabelFileWithoutLabelsSaysSo) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {});
  const struct {
    const char* text;
    const char* said;
  } cases[] = {{"", ": the label file is empty"}, {"\n\n", ": the label file holds no labels"}};
  for (const auto& c : cases) {
    writeText(dir.path("labels.txt"), c.text);
    const CliRun run = runCli({"labels", project, dir.path("labels.txt")});
    EXPECT_THAT(run.err, HasSubstr(dir.path("labels.txt") + c.said)) << run.err;
  }
}

TEST(CliLabels, AMissingLabelFileFailsWithoutTouchingTheProject) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {});
  const std::vector<std::uint8_t> before = readFile(project);
  const CliRun run = runCli({"labels", project, dir.path("none.txt"), "--save"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("none.txt"));
  EXPECT_EQ(readFile(project), before);
}

// A pipe in place of the label file would wait for a writer; a folder fails
// half-way through reading. Both end at once with a message naming the file.
TEST(CliLabels, APipeOrAFolderAsLabelFileFailsAtOnce) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {});
  const std::vector<std::uint8_t> before = readFile(project);
  // Nothing ever opens the pipe for writing, so a plain blocking open for reading would hang the
  // test rather than fail it.
  ASSERT_EQ(::mkfifo(dir.path("pipe.txt").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path("folder.txt"));
  for (const std::string name : {"pipe.txt", "folder.txt"}) {
    const CliRun run = runCli({"labels", project, dir.path(name), "--save"});
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_THAT(run.err, HasSubstr("cannot open " + dir.path(name))) << run.err;
  }
  EXPECT_EQ(readFile(project), before);
}

TEST(CliExport, WritesVsqAndMidiThatAnIndependentReaderReads) {
  // 220 Hz is A3 (MIDI 57). At 44.1 kHz a frame is 10 ms, 12 ticks; at
  // 22.05 kHz it is 220 samples, 9.977 ms, and each note sits at the ticks
  // nearest its frames' true times (frame 120: 1.19728 s, tick 1437).
  const struct {
    // At 480 ticks a quarter and 150 BPM a second is 1200 ticks. At 22.05 kHz frame 50 is at
    // 0.49887 s, tick 598.6, so the first note ends at 599; frame 60 is tick 718.4, so the second
    // starts at 718.
    int rate;
    const char* first;
    const char* second;
  } cases[] = {{44100, "note 57 120 600", "note 57 720 1440"},
               {22050, "note 57 120 599", "note 57 718 1437"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    TempDir dir;
    const std::string project =
        writeToneProject(dir.dir(), 2.0, 220, {{10, 50, ka}, {60, 120, sa}}, c.rate);
    const std::string mid = dir.path("take.mid");
    const CliRun run = runCli({"export", project, "--mid", mid});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const CliRun smf = runPython(sourcePath("tests/cli/read_midi.py"), {mid});
    ASSERT_EQ(smf.exitCode, 0) << smf.err;
    // The whole list is compared, so an extra note or track fails too. After the pitch come the
    // start and end ticks; the text after "track 0 " is the track's name, empty here.
    EXPECT_EQ(lines(smf.out), (std::vector<std::string>{"format 0", "division 480", "track 0 ",
                                                        c.first, c.second}));
  }

  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 2.0, 220, {{10, 50, ka}, {60, 120, sa}});
  const std::string vsq = dir.path("take.vsq");
  const std::string mid = dir.path("take.mid");
  const CliRun run = runCli({"export", project, "--vsq", vsq, "--mid", mid});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const CliRun sequence = runPython(sourcePath("tests/cli/read_midi.py"), {vsq});
  ASSERT_EQ(sequence.exitCode, 0) << sequence.err;
  const std::vector<std::string> facts = lines(sequence.out);
  // Stops the test before the indexing below if the reader printed too little.
  ASSERT_GE(facts.size(), 4u);
  EXPECT_EQ(facts[0], "format 1");
  EXPECT_EQ(facts[1], "division 480");
  EXPECT_THAT(sequence.out, HasSubstr("track 0 Master Track"));
  EXPECT_THAT(sequence.out, HasSubstr("track 1 Voice1"));
  EXPECT_THAT(sequence.out, HasSubstr("text 127"));
}

TEST(CliExport, MidLyricsAddsLyricsATrackNameAndATimeSignatureThatMidoReads) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 2.0, 220, {{10, 50, ka}, {60, 120, sa}});
  const std::string plain = dir.path("plain.mid");
  const std::string sung = dir.path("sung.mid");
  ASSERT_EQ(runCli({"export", project, "--mid", plain}).exitCode, 0);
  const CliRun run = runCli({"export", project, "--mid", sung, "--mid-lyrics"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const CliRun smf = runPython(sourcePath("tests/cli/read_midi.py"), {sung, "--lyrics"});
  ASSERT_EQ(smf.exitCode, 0) << smf.err;
  const std::string stem = std::filesystem::path(project).stem().string();
  EXPECT_EQ(lines(smf.out),
            (std::vector<std::string>{"format 0", "division 480", "track 0 " + stem, "time 4/4 0",
                                      "lyric 120 か", "note 57 120 599", "lyric 718 さ",
                                      "note 57 718 1437"}));
  // Without the option the file is the plain one, byte for byte as before.
  const CliRun again = runCli({"export", project, "--mid", dir.path("again.mid")});
  ASSERT_EQ(again.exitCode, 0);
  EXPECT_EQ(readFile(dir.path("again.mid")), readFile(plain));
  EXPECT_NE(readFile(sung), readFile(plain));

  // convert takes it too: a lyric for every label of the bundled example.
  const std::string example = dir.path("example.mid");
  const CliRun converted =
      runCli({"convert", sourcePath("examples/phrase.wav"), "--labels",
              sourcePath("examples/phrase.txt"), "--mid", example, "--mid-lyrics"});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  const CliRun read = runPython(sourcePath("tests/cli/read_midi.py"), {example, "--lyrics"});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const std::vector<std::string> labels = lines(readTextFile(sourcePath("examples/phrase.txt")));
  const std::vector<std::string> facts = lines(read.out);
  EXPECT_EQ(std::count_if(facts.begin(), facts.end(),
                          [](const std::string& fact) { return fact.starts_with("lyric "); }),
            std::count_if(labels.begin(), labels.end(),
                          [](const std::string& label) { return !label.empty(); }));
  EXPECT_THAT(read.out, HasSubstr("track 0 phrase\n"));
}

TEST(CliExport, WritesUstxMusicXmlAndLabelsAtTheChosenTempo) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 2.0, 220, {{10, 50, ka}, {60, 120, sa}});
  const std::string ustx = dir.path("take.ustx");
  const std::string score = dir.path("take.musicxml");
  const std::string labels = dir.path("take.txt");
  const std::string mid = dir.path("take.mid");
  const CliRun run = runCli({"export", project, "--ustx", ustx, "--musicxml", score, "--labels-out",
                             labels, "--mid", mid, "--tempo", "96", "--grid", "32"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("wrote " + ustx));
  // A tempo given by the user is taken as it is, so there must be no report of one being found.
  EXPECT_THAT(run.err, Not(HasSubstr("tempo found")));
  // Frame 10 (0.0998 s) at 96 BPM is tick 76.6: 77.
  EXPECT_THAT(readTextFile(ustx), HasSubstr("tempos:\n  - {position: 0, bpm: 96}"));
  EXPECT_THAT(readTextFile(ustx), HasSubstr("position: 77\n"));
  const CliRun smf = runPython(sourcePath("tests/cli/read_midi.py"), {mid});
  ASSERT_EQ(smf.exitCode, 0) << smf.err;
  // At 96 BPM a second is 768 ticks. The note ends at frame 50, 0.49887 s, which is tick 383.1,
  // written as 383.
  EXPECT_THAT(smf.out, HasSubstr("note 57 77 383\n"));
  EXPECT_THAT(readTextFile(ustx), HasSubstr("lyric: か"));
  EXPECT_THAT(readTextFile(score), HasSubstr("<sound tempo=\"96\" />"));
  // Divisions count the parts of a quarter note: a grid of 32nd notes splits it into 8.
  EXPECT_THAT(readTextFile(score), HasSubstr("<divisions>8</divisions>"));
  EXPECT_THAT(readTextFile(score), HasSubstr("<text>さ</text>"));
  // True frame times at 22.05 kHz: frame k at k x 220 / 22050 s.
  EXPECT_EQ(readTextFile(labels), "0.100\t0.499\tか\n0.599\t1.197\tさ\n");

  // The label file brings the same syllables back.
  const std::string copy = dir.path("copy.tlo");
  // The fixture writes tone.tlo and tone.wav under fixed names, so the second project needs its
  // own folder or it would replace the first one.
  std::filesystem::create_directory(dir.path("empty"));
  const CliRun back =
      runCli({"labels", writeToneProject(dir.path("empty"), 2.0, 220, {}), labels, "-o", copy});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  ASSERT_EQ(runCli({"export", copy, "--labels-out", dir.path("again.txt")}).exitCode, 0);
  // The times were rounded to milliseconds, so reading them back has to pick the nearest frame:
  // 1.197 s is 119.97 frames and must return to 120, where cutting off the fraction would give 119
  // and a different file.
  EXPECT_EQ(readTextFile(dir.path("again.txt")), readTextFile(labels));
}

// Outputs go where the path leads without destroying what is there: a folder
// in the way stops the whole set before anything is written, standard output
// ("-" or /dev/stdout) receives the file, a link keeps pointing at its file.
TEST(CliExport, EveryDestinationIsCheckedBeforeAnythingIsWritten) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 2.0, 220, {{10, 50, ka}});
  writeText(dir.path("s.vsq"), "old");
  std::filesystem::create_directory(dir.path("s.mid"));
  const CliRun blocked = runCli({"export", project, "--vsq", dir.path("s.vsq"), "--mid",
                                 dir.path("s.mid"), "--labels-out", dir.path("s.txt")});
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_THAT(blocked.err,
              HasSubstr("cannot write " + dir.path("s.mid") + ": 通常のファイルではありません"));
  EXPECT_EQ(readTextFile(dir.path("s.vsq")), "old");
  EXPECT_EQ(entries(dir.dir()),
            (std::vector<std::string>{"s.mid", "s.vsq", "tone.tlo", "tone.wav"}));

  for (const char* stdoutName : {"-", "/dev/stdout"}) {
    const CliRun printed = runCli({"export", project, "--labels-out", stdoutName});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(printed.out, "0.100\t0.499\tか\n") << stdoutName;
  }
  const CliRun two = runCli({"export", project, "--labels-out", "-", "--mid", dir.path("x.mid")});
  EXPECT_EQ(two.exitCode, 1);
  EXPECT_THAT(two.err, HasSubstr("standard output (-)"));
  EXPECT_FALSE(std::filesystem::exists(dir.path("x.mid")));
}

// Staging files of a killed run do not stay for good: the next run writing
// into the folder removes them (and only those of ended processes).
TEST(CliExport, StagingFilesOfAKilledRunAreRemovedByTheNext) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 2.0, 220, {{10, 50, ka}});
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string left = ".take.mid.part-" + std::to_string(ended) + "-0";
  writeText(dir.path(left), "half");
  ASSERT_EQ(runCli({"export", project, "--mid", dir.path("take.mid")}).exitCode, 0);
  EXPECT_EQ(entries(dir.dir()), (std::vector<std::string>{"take.mid", "tone.tlo", "tone.wav"}));
}

TEST(CliExport, AMusicXmlSyllableMergedIntoItsNeighbourIsReportedAndTheFileWritten) {
  TempDir dir;
  // At 150 BPM a sixteenth is 10 frames: the 20 ms syllable in the middle has
  // no step to take from either neighbour.
  const std::string project =
      writeToneProject(dir.dir(), 1.0, 220, {{40, 50, ka}, {50, 52, sa}, {52, 60, ka}});
  const std::string score = dir.path("short.musicxml");
  const CliRun run = runCli({"export", project, "--musicxml", score});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr(score + ": "));
  EXPECT_THAT(run.err, HasSubstr("1個を隣の音符の歌詞にまとめました"));
  EXPECT_THAT(readTextFile(score), HasSubstr("<text>かさ</text>"));
}

TEST(CliExport, TempoAutoSaysWhatItFoundOrWhy150IsUsed) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 2.0, 220, {{10, 50, ka}, {60, 120, sa}});
  const CliRun run =
      runCli({"export", project, "--ustx", dir.path("take.ustx"), "--tempo", "auto"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Finding no tempo is not an error: the export goes on at 150 BPM and the message gives the
  // reason.
  EXPECT_THAT(run.err, HasSubstr("no tempo found: 2 note onsets are too few to tell a beat; "
                                 "using 150 BPM"));
  EXPECT_THAT(readTextFile(dir.path("take.ustx")), HasSubstr("bpm: 150"));
  // Only the score exports need a tempo.
  const CliRun labelsOnly =
      runCli({"export", project, "--labels-out", dir.path("take.txt"), "--tempo", "auto"});
  EXPECT_THAT(labelsOnly.err, Not(HasSubstr("tempo")));
}

TEST(CliExport, RefusesATempoOrGridItCannotWrite) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {{10, 50, ka}});
  // 19 and 401 lie just outside the accepted range. "-120" looks like an option but has to be read
  // as the value of --tempo, so that it gets the same message as the others.
  for (const char* tempo : {"19", "401", "fast", "-120", ""}) {
    const CliRun run = runCli({"export", project, "--mid", dir.path("t.mid"), "--tempo", tempo});
    EXPECT_EQ(run.exitCode, 2) << tempo;
    EXPECT_THAT(run.err, HasSubstr("--tempo takes a number of BPM from 20 to 400 or auto"));
  }
  EXPECT_EQ(
      runCli({"export", project, "--musicxml", dir.path("t.musicxml"), "--grid", "12"}).exitCode,
      2);
  // The first output could be written and the second could not, since its folder is missing. The
  // command line itself is valid, so the code is 1, not 2.
  const CliRun failed = runCli({"export", project, "--ustx", dir.path("t.ustx"), "--musicxml",
                                dir.path("missing/t.musicxml")});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_THAT(failed.err,
              HasSubstr("MusicXMLファイルを作成できません: " + dir.path("missing/t.musicxml") +
                        " (No such file or directory)"));
  // Comparing the full listing shows that neither the .ustx file nor a temporary file under
  // another name was left behind.
  EXPECT_EQ(entries(dir.dir()), (std::vector<std::string>{"tone.tlo", "tone.wav"}));
}

TEST(CliExport, AnUnwritablePlaceFailsAndLeavesNoFile) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {{10, 50, ka}});
  const std::string vsq = dir.path("take.vsq");
  const CliRun run =
      runCli({"export", project, "--vsq", vsq, "--mid", dir.path("missing/take.mid")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("midファイルを作成できません"));
  EXPECT_FALSE(std::filesystem::exists(vsq)) << "no output when one of them fails";
  EXPECT_EQ(entries(dir.dir()), (std::vector<std::string>{"tone.tlo", "tone.wav"}));
  EXPECT_EQ(runCli({"export", project}).exitCode, 2) << "nothing to write";
}

TEST(CliExport, NeverWritesOverItsInputs) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {{10, 50, ka}});
  const std::vector<std::uint8_t> recording = readFile(dir.path("tone.wav"));
  const std::vector<std::uint8_t> saved = readFile(project);
  // The recording is named inside the project rather than among the arguments, and that clash ends
  // with 1; naming the project itself as the output, as below, is a usage error and ends with 2.
  EXPECT_EQ(runCli({"export", project, "--mid", dir.path("tone.wav")}).exitCode, 1);
  EXPECT_EQ(runCli({"export", project, "--vsq", project}).exitCode, 2);
  EXPECT_EQ(runCli({"render", project, "-o", project}).exitCode, 2);
  EXPECT_EQ(runCli({"f0", project, "-o", project}).exitCode, 2);
  // The exit codes alone would not show a file that was damaged before the command gave up, so the
  // bytes are compared as well.
  EXPECT_EQ(readFile(dir.path("tone.wav")), recording);
  EXPECT_EQ(readFile(project), saved);
}

TEST(CliExport, BadProjectsFailCleanly) {
  TempDir dir;
  writeText(dir.path("garbage.tlo"), "this is no project file at all");
  writeText(dir.path("short.tlo"), "tlo00.01");
  // The length is given because a std::string built from the literal alone would stop at the first
  // zero byte; 8 characters of header and 2 zeros make 10.
  writeText(dir.path("version.tlo"), std::string("tlo00.02\0\0", 10));
  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"garbage.tlo", "Talvoro用ファイルではありません"},
               {"short.tlo", ""},
               {"version.tlo", "tloファイルのバージョンが違います"},
               {"absent.tlo", "ファイルが読み込めません:2"}};
  for (const auto& c : cases) {
    const CliRun run = runCli({"export", dir.path(c.name), "--mid", dir.path("out.mid")});
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path("out.mid")));
}

TEST(CliExport, AMovedRecordingIsFoundOnlyWhereTheUserSays) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {{10, 50, ka}});
  std::filesystem::create_directory(dir.path("moved"));
  std::filesystem::rename(dir.path("tone.wav"), dir.path("moved/tone.wav"));
  const std::string mid = dir.path("take.mid");

  const CliRun refused = runCli({"export", project, "--mid", mid});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("Talvoro: WAVEファイルが見つかりません " +
                                     dir.path("tone.wav") + " 探しますか？ [no"));
  EXPECT_FALSE(std::filesystem::exists(mid));

  const CliRun noPath = runCli({"export", project, "--mid", mid, "--yes"});
  EXPECT_EQ(noPath.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(mid));

  const CliRun found =
      runCli({"export", project, "--mid", mid, "--wav", dir.path("moved/tone.wav")});
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_TRUE(std::filesystem::exists(mid));
}

TEST(CliF0, PrintsOneRowPerFrameAsCsvOrTsv) {
  // A frame's time is frame x the tracker's step in samples over the rate:
  // 441 / 44100 = 0.01 s, shown with two decimals; 220 / 22050 s, which no
  // short decimal holds, to the microsecond.
  const struct {
    int rate;
    const char* first;
    const char* last;
  } cases[] = {{44100, "0.00,220.000,1,50", "0.49,220.000,1,50"},
               {22050, "0.000000,220.000,1,50", "0.488889,220.000,1,50"},
               {11025, "0.000000,220.000,1,50", "0.488889,220.000,1,50"},
               {8000, "0.00,220.000,1,50", "0.49,220.000,1,50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    TempDir dir;
    const CliRun csv = runCli({"f0", writeToneProject(dir.dir(), 0.5, 220, {}, c.rate)});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::vector<std::string> rows = lines(csv.out);
    // Half a second gives 50 frames, plus the header. The last row is frame 49: 49 x 441 / 44100 =
    // 0.49 s, or 49 x 220 / 22050 = 0.488889 s. At 11.025 kHz a step of 110 samples gives the same
    // time.
    ASSERT_EQ(rows.size(), 51u);
    EXPECT_EQ(rows[0], "time,f0,voiced,volume");
    EXPECT_EQ(rows[1], c.first);
    EXPECT_EQ(rows[50], c.last);
  }

  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 0.5, 220, {}, 44100);
  const std::string table = dir.path("f0.tsv");
  const CliRun tsv = runCli({"f0", project, "--format", "tsv", "-o", table});
  ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
  // With -o the table goes to the file alone, and standard output stays empty.
  EXPECT_EQ(tsv.out, "");
  std::ifstream in(table);
  std::string header, first;
  std::getline(in, header);
  std::getline(in, first);
  EXPECT_EQ(header, "time\tf0\tvoiced\tvolume");
  EXPECT_EQ(first, "0.00\t220.000\t1\t50");

  EXPECT_EQ(runCli({"f0", project, "--f0-min", "80"}).exitCode, 2)
      << "a project keeps the F0 it was saved with";
}

// Width and height from a PNG file's header chunk.
std::pair<int, int> pngSize(const std::string& path) {
  const std::vector<std::uint8_t> bytes = readFile(path);
  // Width and height end at byte 24, so shorter data cannot hold them. Bytes 1 and 12 are spot
  // checks of the PNG signature and the IHDR chunk name; a mismatch returns {0, 0}, which fails
  // the size comparisons.
  if (bytes.size() < 24 || bytes[1] != 'P' || bytes[12] != 'I') return {0, 0};
  auto be32 = [&](std::size_t at) {
    // PNG stores numbers with the highest byte first: the bytes 0, 0, 3, 26 give 3 x 256 + 26 =
    // 794.
    return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
  };
  return {be32(16), be32(20)};
}

TEST(CliRender, WritesThePictureOfTheClientArea) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 2.0, 220, {{10, 50, ka}});
  const std::string png = dir.path("view.png");
  const CliRun whole = runCli({"render", project, "-o", png});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(pngSize(png), std::make_pair(794, 556));

  const std::string zoomed = dir.path("zoomed.png");
  const CliRun range = runCli({"render", project, "-o", zoomed, "--from", "0.2", "--to", "0.6"});
  ASSERT_EQ(range.exitCode, 0) << range.err;
  // The range changes which part of the recording is drawn, not the size of the picture.
  EXPECT_EQ(pngSize(zoomed), std::make_pair(794, 556));
  EXPECT_NE(readFile(png), readFile(zoomed)) << "the range changes the picture";
}

TEST(CliRender, RefusesRangesOutsideTheRecording) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {});
  const std::string png = dir.path("view.png");
  // For a recording of one second: a range that runs backwards, a start past the end, and a
  // negative start. The last is joined with '=' so that "-1" is not taken for an option.
  for (const std::vector<std::string>& range :
       {std::vector<std::string>{"--from", "0.6", "--to", "0.4"},
        std::vector<std::string>{"--from", "3"}, std::vector<std::string>{"--from=-1"}}) {
    std::vector<std::string> arguments{"render", project, "-o", png};
    arguments.insert(arguments.end(), range.begin(), range.end());
    const CliRun run = runCli(arguments);
    EXPECT_EQ(run.exitCode, 1) << range[0];
    EXPECT_FALSE(std::filesystem::exists(png));
  }
}

// "nan" and "inf" read as numbers; a picture of them showed a nonsense time
// axis. They are a wrong command line.
TEST(CliRender, RefusesTimesThatAreNotFinite) {
  TempDir dir;
  const std::string project = writeToneProject(dir.dir(), 1.0, 220, {});
  const std::string png = dir.path("view.png");
  // Each value is tried where it could slip through: nan compares false with everything, so a
  // plain range check can miss it, and the last case pairs -inf with a valid end, which must not
  // make the range acceptable.
  for (const std::vector<std::string>& range :
       {std::vector<std::string>{"--from", "nan"}, std::vector<std::string>{"--to", "inf"},
        std::vector<std::string>{"--from=-inf", "--to", "0.5"}}) {
    std::vector<std::string> arguments{"render", project, "-o", png};
    arguments.insert(arguments.end(), range.begin(), range.end());
    const CliRun run = runCli(arguments);
    // Code 2 here, against 1 for the finite times outside the recording above.
    EXPECT_EQ(run.exitCode, 2) << range[0];
    EXPECT_THAT(run.err, HasSubstr("有限の数")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(png));
  }
}

}  // namespace
}  // namespace talvoro::testing
