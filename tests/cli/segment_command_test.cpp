// talvoro-cli segment and convert --auto-syllables on generated singing.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/segment_command.h"
#include "cli_runner.h"
#include "export/label_export.h"
#include "export/label_file.h"
#include "support/attached_project.h"
#include "support/recording_setup.h"
#include "support/sung_line.h"
#include "support/synth_voice.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

using ::testing::HasSubstr;

// A sung line written as a 16-bit WAV at the recipe's rate.
void writeSungWav(const std::string& path, const SungLineRecipe& recipe) {
  writeFile(path, sungLineWav(recipe));
}

// Four notes of 0.4 s: two legato, a breath, two legato.
std::string writeFourNotes(const TempDir& dir) {
  SungLineRecipe recipe;
  recipe.sampleRate = 44100;
  recipe.notes = {{0.2, 0.6, 62}, {0.6, 1.0, 65}, {1.3, 1.7, 60}, {1.7, 2.1, 67}};
  const std::string path = dir.path("four.wav");
  writeSungWav(path, recipe);
  return path;
}

TEST(CliSegment, PrintsTheProposalsAsALabelFile) {
  TempDir dir;
  const CliRun run = runCli({"segment", writeFourNotes(dir)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The summary goes to the error stream, which keeps the standard output a pure label file; the
  // regex at the end matches the whole output and would fail on any extra line.
  EXPECT_THAT(run.err, HasSubstr("proposed 4 syllables"));
  const LabelFile labels = parseLabelFile(run.out);
  EXPECT_TRUE(labels.refusals.empty());
  ASSERT_EQ(labels.labels.size(), 4u);
  const double onsets[] = {0.2, 0.6, 1.3, 1.7};
  for (std::size_t i = 0; i < 4; ++i) {
    // 30 ms is less than a tenth of a 0.4 s note, so a proposal cannot pass for a neighbour's
    // onset.
    EXPECT_NEAR(labels.labels[i].startSeconds, onsets[i], 0.03);
    // Without --lyrics, each proposal carries the placeholder あ.
    EXPECT_EQ(labels.labels[i].lyric, "あ");
  }
  // Seconds with three decimals.
  EXPECT_THAT(run.out, ::testing::MatchesRegex("([0-9]+\\.[0-9]{3}\t[0-9]+\\.[0-9]{3}\tあ\n)+"));
}

// The segment output and the exported label file time a frame alike. Where a
// frame is not a whole number of milliseconds (220 / 22050 s, 110 / 11025 s)
// these frames' times lie within a hair of a millisecond's half, where a
// single-precision time would print a millisecond early.
TEST(CliSegment, PrintsTheSameTimesAsTheLabelExport) {
  struct Case {
    std::uint32_t sampleRate;
    std::int32_t startFrame;
    std::int32_t endFrame;
    const char* line;
  };
  const Case cases[] = {
      {22050, 1786, 1800, "17.820\t17.959\tか\n"}, {22050, 2227, 2241, "22.220\t22.359\tか\n"},
      {22050, 3550, 3564, "35.420\t35.559\tか\n"}, {11025, 1786, 1800, "17.820\t17.959\tか\n"},
      {11025, 3991, 4005, "39.820\t39.959\tか\n"}, {44100, 1786, 1800, "17.860\t18.000\tか\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sampleRate << " Hz, frame " << c.startFrame);
    AttachedProject fixture;
    setSampleRate(fixture.project.recording(), c.sampleRate);
    fixture.giveFrames(c.endFrame + 100);
    ASSERT_EQ(fixture.registerSyllable(fixture.project.frameToSeconds(c.startFrame),
                                       fixture.project.frameToSeconds(c.endFrame), "か"),
              SyllableRefusal::none);
    const Syllable& syllable = fixture.project.syllables()[0];
    ASSERT_EQ(std::pair(syllable.startFrame, syllable.endFrame),
              std::pair(c.startFrame, c.endFrame));

    EXPECT_EQ(formatLabelFile(syllableLabels(fixture.project)), c.line);
    EXPECT_EQ(formatProposalLabels(fixture.project, {{c.startFrame, c.endFrame}}, {"か"}), c.line);
  }
}

TEST(CliSegment, ReadsAProjectAsItsRecording) {
  TempDir dir;
  const std::string wav = writeFourNotes(dir);
  const std::string project = dir.path("four.tlo");
  ASSERT_EQ(runCli({"analyze", wav, "-o", project}).exitCode, 0);
  const CliRun fromWav = runCli({"segment", wav});
  const CliRun fromProject = runCli({"segment", project});
  ASSERT_EQ(fromProject.exitCode, 0) << fromProject.err;
  // The project was analyzed from the same WAV with default options, so the two outputs must agree
  // byte for byte, not just within a tolerance.
  EXPECT_EQ(fromProject.out, fromWav.out);
  // A project keeps its own F0.
  EXPECT_EQ(runCli({"segment", project, "--f0-min", "80"}).exitCode, 2);
}

TEST(CliSegment, GivesTheLyricsInOrderAndTheLabelsCommandTakesThemBack) {
  TempDir dir;
  const std::string wav = writeFourNotes(dir);
  const std::string labelsPath = dir.path("four.txt");
  // Katakana comes back as hiragana and the blank is a separator, not a mora: サクラ さ gives four
  // morae for the four notes.
  CliRun run = runCli({"segment", wav, "--lyrics", "サクラ さ", "-o", labelsPath});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::uint8_t> bytes = readFile(labelsPath);
  const LabelFile labels = parseLabelFile(std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(labels.labels.size(), 4u);
  EXPECT_EQ(labels.labels[0].lyric, "さ");
  EXPECT_EQ(labels.labels[1].lyric, "く");
  EXPECT_EQ(labels.labels[2].lyric, "ら");
  EXPECT_EQ(labels.labels[3].lyric, "さ");

  // The file goes back in exactly as segment wrote it, so a format change on either side that the
  // other does not follow shows up here.
  run = runCli({"convert", wav, "--labels", labelsPath, "-o", dir.path("four.tlo")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("registered 4 of 4 labels"));
}

TEST(CliSegment, MergesToTheLyricCountAndReportsWhatCannotMatch) {
  TempDir dir;
  const std::string wav = writeFourNotes(dir);
  // Two morae for four proposed notes: syllables are joined until the counts agree, instead of
  // leaving two without a lyric.
  CliRun run = runCli({"segment", wav, "--lyrics", "はな"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(parseLabelFile(run.out).labels.size(), 2u);

  // Thirty morae: more than four 0.4 s notes can be cut into (60 ms each).
  run = runCli(
      {"segment", wav, "--lyrics", "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ"});
  // A 0.4 s note holds at most six pieces of 60 ms, so the four notes give 24 syllables at best,
  // short of the 30 asked for.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("could not be matched"));
}

TEST(CliSegment, RefusesLyricsASyllableCannotHold) {
  TempDir dir;
  const std::string wav = writeFourNotes(dir);
  CliRun run = runCli({"segment", wav, "--lyrics", "あ supercalifragilistic"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("歌詞が長すぎます"));
  run = runCli({"segment", wav, "--lyrics-file", dir.path("absent.txt")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("absent.txt"));
  run = runCli({"segment", wav, "--lyrics", "あ", "--lyrics-file", dir.path("absent.txt")});
  EXPECT_EQ(run.exitCode, 2);
  // From a lyrics file, the refusal names the file.
  const std::string lyrics = dir.path("long.lyrics");
  std::ofstream(lyrics) << "あ supercalifragilistic\n";
  run = runCli({"segment", wav, "--lyrics-file", lyrics});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr(lyrics + ": supercalifragilistic: "));
}

TEST(CliSegment, RefusesLyricsThatAreNotKanaOrLeavesThemOutWhenAsked) {
  TempDir dir;
  const std::string wav = writeFourNotes(dir);
  const std::string labelsPath = dir.path("four.txt");
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"segment", wav, "--lyrics", "さくら abc 漢字 😀", "-o", labelsPath},
        std::vector<std::string>{"convert", wav, "--auto-syllables", "--lyrics",
                                 "さくら abc 漢字 😀", "--labels-out", labelsPath}}) {
    CliRun run = runCli(command);
    EXPECT_EQ(run.exitCode, 1) << command[0];
    EXPECT_THAT(run.err, HasSubstr("not kana: abc 漢 字 😀")) << command[0];
    EXPECT_FALSE(std::filesystem::exists(labelsPath)) << command[0];
  }
  CliRun run =
      runCli({"segment", wav, "--lyrics", "さくら abc 漢字 😀", "--skip-unsung", "-o", labelsPath});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("left out, not kana: abc 漢 字 😀"));
  const std::vector<std::uint8_t> bytes = readFile(labelsPath);
  const LabelFile labels = parseLabelFile(std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(labels.labels.size(), 3u);
  EXPECT_EQ(labels.labels[2].lyric, "ら");
  // From a lyrics file, the file is named.
  const std::string lyrics = dir.path("sakura.lyrics");
  std::ofstream(lyrics) << "さくら abc\n";
  run = runCli({"segment", wav, "--lyrics-file", lyrics});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr(lyrics + ": cannot be sung, not kana: abc"));
}

TEST(CliConvert, AutoSyllablesWithLyricsWriteTheScore) {
  TempDir dir;
  const std::string wav = writeFourNotes(dir);
  const std::string lyrics = dir.path("lyrics.txt");
  // Four kana of three UTF-8 bytes each, one per note, so the summary below has nothing left over.
  writeFile(lyrics, {0xE3, 0x81, 0x8B, 0xE3, 0x81, 0x88, 0xE3, 0x82, 0x8B, 0xE3, 0x81, 0xAE});
  CliRun run = runCli(
      {"convert", wav, "--auto-syllables", "--lyrics-file", lyrics, "--mid", dir.path("four.mid")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("lyrics: 4 morae placed, 0 left over, 0 syllables without one"));
  EXPECT_FALSE(readFile(dir.path("four.mid")).empty());

  // A score needs syllables, and neither --labels nor --auto-syllables is given to supply them.
  run = runCli({"convert", wav, "--mid", dir.path("none.mid")});
  EXPECT_EQ(run.exitCode, 2);
  // Labels bring their own lyrics, so --lyrics beside them is refused. The lyrics file stands in
  // for a label file here, since the options alone decide the result.
  run = runCli({"convert", wav, "--labels", lyrics, "--lyrics", "か", "--mid", dir.path("x.mid")});
  EXPECT_EQ(run.exitCode, 2);
}

// The tones of the notes of a USTX text, in order: each "tone: N".
std::vector<int> ustxTones(const std::string& text) {
  std::vector<int> tones;
  const std::string key = "tone: ";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
      continue;
    const std::size_t digits = at + key.size();
    if (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
      tones.push_back(std::stoi(text.substr(digits)));
  }
  return tones;
}

// Notes sung with a wide vibrato a quarter of a semitone sharp: its crests
// split the plain vote, and the proposals are pitched at its centre, the
// note sung. Once the syllables are the user's (the project saved and
// exported again) the plain vote decides.
TEST(CliConvert, AutoSyllablesPitchAWideVibratoAtItsCentre) {
  TempDir dir;
  SungLineRecipe recipe;
  recipe.sampleRate = 44100;
  recipe.vibratoCents = 90.0;
  recipe.vibratoHz = 5.5;
  const int sung[] = {62, 65, 60, 67};
  for (int i = 0; i < 4; ++i) {
    const double onset = 0.2 + 0.9 * i;
    recipe.notes.push_back({onset, onset + 0.7, sung[i], 25.0});
  }
  const std::string wav = dir.path("vibrato.wav");
  writeSungWav(wav, recipe);

  const std::string ustx = dir.path("vibrato.ustx");
  const std::string project = dir.path("vibrato.tlo");
  CliRun run = runCli({"convert", wav, "--auto-syllables", "--ustx", ustx, "-o", project});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::uint8_t> proposed = readFile(ustx);
  EXPECT_EQ(ustxTones(std::string(proposed.begin(), proposed.end())),
            (std::vector<int>{62, 65, 60, 67}));

  const std::string reloaded = dir.path("reloaded.ustx");
  run = runCli({"export", project, "--ustx", reloaded});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::uint8_t> marked = readFile(reloaded);
  const std::vector<int> tones = ustxTones(std::string(marked.begin(), marked.end()));
  ASSERT_EQ(tones.size(), 4u);
  EXPECT_NE(tones, (std::vector<int>{62, 65, 60, 67}));
}

// A take sung on the sixteenth grid of `bpm` in the voice of `recipe`,
// written as a WAV file.
std::string writeMetricTake(const TempDir& dir, double bpm, SungLineRecipe recipe) {
  for (const PlacedNote& note : metricNotes(bpm, 40.0, recipe.seed)) {
    recipe.notes.push_back({note.startSeconds, note.endSeconds, note.midi});
  }
  const std::string path = dir.path("metric" + std::to_string(recipe.seed) + ".wav");
  writeSungWav(path, recipe);
  return path;
}

// The tempo search takes the onsets of proposed syllables as it takes marked
// ones: a take sung at 96 BPM is written at 96 (or its half or double), in
// every voice.
TEST(CliConvert, AutoSyllablesOfATakeSungToABeatFindItsTempo) {
  struct Voice {
    const char* name;
    SungLineRecipe recipe;
  };
  auto voice = [](std::uint32_t seed, std::vector<Formant> formants, double snr, double jitter,
                  double vibrato) {
    SungLineRecipe recipe;
    recipe.seed = seed;
    recipe.formants = std::move(formants);
    recipe.snrDecibels = snr;
    recipe.jitterCents = jitter;
    recipe.vibratoCents = vibrato;
    return recipe;
  };
  const Voice voices[] = {
      {"clean a", voice(3, vowelA(), 200.0, 0.0, 30.0)},
      {"clean i", voice(4, vowelI(), 200.0, 0.0, 30.0)},
      {"noisy a, 20 dB, jitter", voice(5, vowelA(), 20.0, 10.0, 30.0)},
      {"wide vibrato i", voice(6, vowelI(), 200.0, 5.0, 80.0)},
  };
  for (const Voice& v : voices) {
    SCOPED_TRACE(v.name);
    TempDir dir;
    const std::string wav = writeMetricTake(dir, 96.0, v.recipe);
    CliRun run = runCli({"convert", wav, "--auto-syllables", "--out-dir", dir.dir(), "--tempo",
                         "auto", "--musicxml", dir.path("metric.musicxml")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::size_t at = run.err.find("tempo");
    std::printf("96 BPM take, %s voice: %s", v.name,
                run.err.substr(at, run.err.find('\n', at) - at + 1).c_str());
    const bool found = run.err.find("tempo found: 96 BPM") != std::string::npos ||
                       run.err.find("tempo found: 48 BPM") != std::string::npos ||
                       run.err.find("tempo found: 192 BPM") != std::string::npos;
    EXPECT_TRUE(found) << run.err;
    const std::string score = readTextFile(dir.path("metric.musicxml"));
    EXPECT_TRUE(score.find("<per-minute>96</per-minute>") != std::string::npos ||
                score.find("<per-minute>192</per-minute>") != std::string::npos);
  }
}

}  // namespace
}  // namespace talvoro::testing
