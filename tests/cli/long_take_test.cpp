// Takes with more syllables than a project file holds: the outputs that can
// hold them are written, the others refused by name with their limit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "captured_output.h"
#include "cli/console_host.h"
#include "cli/output_set.h"
#include "cli_runner.h"
#include "support/attached_project.h"
#include "support/track_frames.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The tone's six harmonics at `phase` of the fundamental, as a 16-bit sample.
std::int16_t toneSample(double phase) {
  double value = 0;
  for (int h = 1; h <= 6; ++h) value += std::sin(h * phase) / h;
  return static_cast<std::int16_t>(8000 * value);
}

// A steady tone of harmonics of 220 Hz, 22050 Hz mono.
std::vector<std::uint8_t> toneWav(double seconds) {
  constexpr int rate = 22050;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t n = 0; n < samples.size(); ++n) {
    samples[n] = toneSample(2 * std::numbers::pi * 220.0 * static_cast<double>(n) / rate);
  }
  WavFormat layout;
  layout.sampleRate = rate;
  return makeWav16(layout, samples);
}

// `notes` notes of 80 ms at 220 Hz, each after 40 ms of silence, 22050 Hz mono:
// a voiced run, so a proposed syllable, per note.
std::vector<std::uint8_t> staccatoWav(int notes) {
  constexpr int rate = 22050;
  constexpr double noteSeconds = 0.08;
  constexpr double gapSeconds = 0.04;
  const double seconds = notes * (noteSeconds + gapSeconds) + 0.2;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const double t = static_cast<double>(n) / rate;
    if (std::fmod(t, noteSeconds + gapSeconds) < gapSeconds ||
        t > notes * (noteSeconds + gapSeconds)) {
      continue;
    }
    samples[n] = toneSample(2 * std::numbers::pi * 220.0 * t);
  }
  WavFormat layout;
  layout.sampleRate = rate;
  return makeWav16(layout, samples);
}

// `count` labels of 20 ms with 10 ms between them, from 0.1 s on.
std::string shortLabels(int count) {
  std::ostringstream text;
  for (int i = 0; i < count; ++i) {
    const double start = 0.1 + 0.03 * i;
    text << start << '\t' << start + 0.02 << "\tら\n";
  }
  return text.str();
}

int countLines(const std::string& text, const std::string& prefix) {
  int count = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

TEST(LongTake, ConvertWritesTheOutputsThatHoldEverySyllableAndRefusesTheProjectByName) {
  TempDir dir;
  constexpr int labels = 1200;
  ASSERT_TRUE(writeFile(dir.path("take.wav"), toneWav(0.2 + 0.03 * labels)));
  const std::string labelText = shortLabels(labels);
  ASSERT_TRUE(writeFile(dir.path("take.txt"), {labelText.begin(), labelText.end()}));
  const std::string project = dir.path("take.tlo");
  const CliRun run = runCli({"convert", dir.path("take.wav"), "--labels", dir.path("take.txt"),
                             "-o", project, "--vsq", dir.path("take.vsq"), "--mid",
                             dir.path("take.mid"), "--ustx", dir.path("take.ustx"), "--musicxml",
                             dir.path("take.musicxml"), "--labels-out", dir.path("out.txt")});

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr("registered 1200 of 1200 labels"));
  EXPECT_THAT(run.err, HasSubstr("not written: " + project +
                                 ": a project file holds at most 1000 syllables and the take "
                                 "has 1200"));
  EXPECT_FALSE(std::filesystem::exists(project));
  for (const char* name : {"take.vsq", "take.mid", "take.ustx", "take.musicxml", "out.txt"}) {
    EXPECT_THAT(run.err, HasSubstr("wrote " + dir.path(name))) << name;
  }
  EXPECT_EQ(countLines(readTextFile(dir.path("out.txt")), ""), labels);
  EXPECT_EQ(countLines(readTextFile(dir.path("take.ustx")), "        tone: "), labels);
}

TEST(LongTake, ConvertKeepsEveryProposalOfALongTake) {
  TempDir dir;
  constexpr int notes = 1100;
  ASSERT_TRUE(writeFile(dir.path("take.wav"), staccatoWav(notes)));
  const std::string project = dir.path("take.tlo");
  const CliRun run = runCli({"convert", dir.path("take.wav"), "--auto-syllables", "-o", project,
                             "--labels-out", dir.path("take.txt")});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const int written = countLines(readTextFile(dir.path("take.txt")), "");
  EXPECT_GT(written, 1000);
  EXPECT_LE(std::abs(written - notes), notes / 50);
  EXPECT_THAT(run.err, HasSubstr("registered " + std::to_string(written) + " syllables"));
  EXPECT_THAT(run.err, HasSubstr("not written: " + project));
  EXPECT_THAT(run.err, HasSubstr("wrote " + dir.path("take.txt")));
  EXPECT_FALSE(std::filesystem::exists(project));
}

TEST(LongTake, ConvertOfATakeAProjectHoldsIsUnchanged) {
  TempDir dir;
  constexpr int labels = 1000;
  ASSERT_TRUE(writeFile(dir.path("take.wav"), toneWav(0.2 + 0.03 * labels)));
  const std::string labelText = shortLabels(labels);
  ASSERT_TRUE(writeFile(dir.path("take.txt"), {labelText.begin(), labelText.end()}));
  const CliRun run = runCli({"convert", dir.path("take.wav"), "--labels", dir.path("take.txt"),
                             "-o", dir.path("take.tlo"), "--ustx", dir.path("take.ustx")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("not written")));
  EXPECT_TRUE(std::filesystem::exists(dir.path("take.tlo")));
}

// `frames` frames whose pitch and volume change at every frame, so that each
// one adds a pitch bend and a dynamics value, and a syllable of `noteFrames`
// every `noteFrames` + 1 frames, in a table widened to hold them all.
void fillBusyTake(AttachedProject& take, std::int32_t frames, std::int32_t noteFrames) {
  take.giveFrames(frames);
  for (std::int32_t f = 0; f < frames; ++f) {
    const float hz = 220.0f * std::pow(2.0f, 0.08f * static_cast<float>(f % 13 - 6) / 12.0f);
    setF0At(take.project.tracks(), static_cast<std::size_t>(f), hz);
    setVolumeAt(take.project.tracks(), static_cast<std::size_t>(f),
                static_cast<std::int8_t>(30 + f % 7));
  }
  take.project.syllables().widen(frames / (noteFrames + 1) + 1);
  for (std::int32_t start = 0; start + noteFrames < frames; start += noteFrames + 1) {
    ASSERT_EQ(take.project.syllables().add(start, start + noteFrames, "ら"), SyllableRefusal::none);
  }
}

TEST(LongTake, EachOutputIsKeptOrRefusedByItsOwnLimit) {
  const std::vector<OutputRequest> requests = {
      {OutputKind::project, "t.tlo"},       {OutputKind::vsq, "t.vsq"},
      {OutputKind::smf, "t.mid"},           {OutputKind::ustx, "t.ustx"},
      {OutputKind::musicXml, "t.musicxml"}, {OutputKind::labels, "t.txt"},
  };
  struct Case {
    const char* take;
    std::int32_t frames;
    std::int32_t noteFrames;
    std::vector<std::string> refused;  // the paths left out
  };
  const Case cases[] = {
      {"a minute of long notes", 6000, 99, {}},
      {"1000 syllables exactly", 3000, 2, {}},
      {"1500 short syllables", 3000, 1, {"t.tlo"}},
      // About 1.5 MB of score text, past the 10000 text events of 119 bytes.
      {"twenty minutes sung in changes at every frame", 120000, 59, {"t.tlo", "t.vsq"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.take);
    AttachedProject take;
    fillBusyTake(take, c.frames, c.noteFrames);
    CapturedOutput captured;
    ConsoleHost host(captured.output());
    const std::vector<OutputRequest> kept =
        outputsHoldingTake(take.project, host, requests, ScoreLayout{});
    std::vector<std::string> refused;
    for (const OutputRequest& request : requests) {
      const bool isKept = std::any_of(
          kept.begin(), kept.end(), [&](const OutputRequest& k) { return k.path == request.path; });
      if (!isKept) refused.push_back(request.path);
    }
    EXPECT_EQ(refused, c.refused);
    const std::string said = captured.text();
    for (const std::string& path : c.refused) EXPECT_THAT(said, HasSubstr("not written: " + path));
    if (c.refused.size() == 2) {
      EXPECT_THAT(said, HasSubstr("10000 text events"));
    }
  }
}

TEST(LongTake, ASaveOfAWidenedTableRefusesNamingTheFileAndTheLimit) {
  TempDir dir;
  AttachedProject take;
  fillBusyTake(take, 3000, 1);
  const std::string path = dir.path("long.tlo");
  EXPECT_FALSE(take.save(path));
  EXPECT_FALSE(std::filesystem::exists(path));
  const std::string shown = take.host.messages.empty() ? "" : take.host.messages.back().text;
  EXPECT_THAT(shown, HasSubstr(path));
  EXPECT_THAT(shown, HasSubstr("1000"));
  EXPECT_THAT(shown, HasSubstr("1500"));
}

}  // namespace
}  // namespace talvoro::testing
