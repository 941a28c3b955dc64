// The tempo: ticks of true times, the MIDI tempo, the text the user types,
// and the automatic tempo found from note onsets on generated takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "export/notes_and_curves.h"
#include "export/smf_writer.h"
#include "export/tempo.h"
#include "export/tempo_choice.h"
#include "export/vsq_writer.h"
#include "export_fixtures.h"
#include "support/recording_setup.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

TEST(ScoreTime, TicksAndTempoEventsAtATableOfTempi) {
  struct Case {
    double bpm;
    double seconds;
    std::int64_t tick;
    std::uint32_t microseconds;
    const char* text;
  };
  const Case cases[] = {
      {150, 0.01, 12, 400000, "150"},        {150, 50.0, 60000, 400000, "150"},
      {60, 50.0, 24000, 1000000, "60"},      {96, 50.0, 38400, 625000, "96"},
      {177.5, 50.0, 71000, 338028, "177.5"}, {20, 0.01, 2, 3000000, "20"},
      {400, 1.0, 3200, 150000, "400"},       {123.45, 0.0, 0, 486027, "123.45"},
      {96, 0.009977, 8, 625000, "96"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpm);
    EXPECT_EQ(secondsTick(commonScoreSettings, c.seconds, c.bpm), c.tick);
    EXPECT_EQ(microsecondsPerQuarter(c.bpm), c.microseconds);
    EXPECT_EQ(tempoText(c.bpm), c.text);
  }
}

// Both limits, 20 and 400, belong to the range, and spaces around the number are accepted. Spaces
// within it, units, exponents, hexadecimal and any other spelling of auto are refused with an
// empty optional.
TEST(TempoChoice, ParsesANumberInRangeOrAuto) {
  EXPECT_TRUE(parseTempoChoice("auto")->automatic);
  EXPECT_DOUBLE_EQ(parseTempoChoice("96")->bpm, 96.0);
  EXPECT_DOUBLE_EQ(parseTempoChoice(" 177.5 ")->bpm, 177.5);
  EXPECT_DOUBLE_EQ(parseTempoChoice("20")->bpm, 20.0);
  EXPECT_DOUBLE_EQ(parseTempoChoice("400")->bpm, 400.0);
  for (const char* refused :
       {"", "19.99", "400.01", "-96", "1e2", "nan", "inf", "96bpm", "Auto", "9 6", "0x60"}) {
    EXPECT_FALSE(parseTempoChoice(refused).has_value()) << refused;
  }
}

TEST(AutomaticTempo, FindsTheTempoOfMetricTakesPreferringTheOneNearest120) {
  struct Case {
    double sungBpm;
    double expectedBpm;  // a half or double tempo nearer 120 fits as well
  };
  const Case cases[] = {{60, 120},  {75, 150},      {96, 96},  {120, 120},
                        {150, 150}, {177.5, 177.5}, {200, 200}};
  for (const Case& c : cases) {
    for (std::uint32_t seed : {1u, 2u}) {
      SCOPED_TRACE(::testing::Message() << c.sungBpm << " BPM, seed " << seed);
      // A minute of singing marked on the analysis frames (10 ms apart).
      const auto notes = testing::metricNotes(c.sungBpm, 60.0, seed);
      auto take = testing::makeMarkedNotes(notes, 6200);
      const ResolvedTempo tempo = resolveTempo(take->project, {true, 0});
      ASSERT_TRUE(tempo.search.has_value());
      const TempoSearchResult& found = *tempo.search;
      std::printf("metric %6.2f BPM seed %u: found %s %.2f BPM, %zu of %zu onsets on the grid\n",
                  c.sungBpm, seed, found.found ? "yes" : "no", found.bpm, found.onGrid,
                  found.onsets);
      EXPECT_TRUE(found.found);
      EXPECT_NEAR(tempo.bpm, c.expectedBpm, 0.05);
      EXPECT_EQ(found.onsets, notes.size());
      EXPECT_EQ(found.onGrid, found.onsets);
    }
  }
}

TEST(AutomaticTempo, SingingWithoutABeatFallsBackTo150) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    const auto notes = testing::freeNotes(seed % 3 == 0   ? 20.0
                                          : seed % 3 == 1 ? 60.0
                                                          : 180.0,
                                          seed);
    auto take = testing::makeMarkedNotes(notes, 18200);
    const ResolvedTempo tempo = resolveTempo(take->project, {true, 0});
    const TempoSearchResult& found = *tempo.search;
    std::printf("free singing seed %u (%zu notes): found %s, best %.2f BPM with %zu on the grid\n",
                seed, found.onsets, found.found ? "yes" : "no", found.bpm, found.onGrid);
    EXPECT_FALSE(found.found) << seed;
    EXPECT_TRUE(tempo.fellBack());
    EXPECT_EQ(tempo.bpm, scoreQuartersPerMinute);
  }
}

TEST(AutomaticTempo, AGivenTempoIsUsedAsItIs) {
  auto example = testing::makeWorkedExample();
  const ResolvedTempo tempo = resolveTempo(example->project, {false, 96.5});
  EXPECT_EQ(tempo.bpm, 96.5);
  EXPECT_FALSE(tempo.search.has_value());
  EXPECT_FALSE(tempo.fellBack());
}

}  // namespace
}  // namespace talvoro

namespace talvoro {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Note times are absolute ticks from the start of the track. They start at -1 because tick 0 is a
// valid position, so -1 can mean that no such event has been seen yet.
struct SmfFacts {
  std::uint32_t tempo = 0;  // microseconds per quarter
  std::int64_t noteOn = -1;
  std::int64_t noteOff = -1;
};

// The tempo and the first note of a format-0 file as this writer lays it out.
SmfFacts readSmf(const Bytes& file) {
  SmfFacts facts;
  std::size_t at = 22;
  std::int64_t tick = 0;
  while (at + 3 < file.size()) {
    std::uint32_t delta = 0;
    while (file[at] & 0x80) delta = (delta << 7) | (file[at++] & 0x7F);
    // The last byte has no 0x80 and ends the quantity. 0x81 0x83 0x20 goes 1, then 1 * 128 + 3 =
    // 131, then 131 * 128 + 32 = 16800.
    delta = (delta << 7) | file[at++];
    tick += delta;
    if (file[at] == 0xFF) {
      const std::uint8_t type = file[at + 1];
      const std::uint8_t length = file[at + 2];
      if (type == 0x51) facts.tempo = (file[at + 3] << 16) | (file[at + 4] << 8) | file[at + 5];
      if (type == 0x2F) break;
      at += 3 + length;
      continue;
    }
    // The mask drops the channel, and the check against 0 keeps the first note when more follow.
    if ((file[at] & 0xF0) == 0x90 && facts.noteOn < 0) facts.noteOn = tick;
    if ((file[at] & 0xF0) == 0x80 && facts.noteOff < 0) facts.noteOff = tick;
    at += 3;
  }
  return facts;
}

// The text of a VSQ's voice track, put together from its DM events.
std::string vsqText(const Bytes& file) {
  std::string text;
  // Searches for the byte pattern of a text event that begins with DM and does not walk the
  // chunks, so track headers and other events are passed over byte by byte.
  for (std::size_t at = 0; at + 4 < file.size(); ++at) {
    if (file[at] == 0xFF && file[at + 1] == 0x01 && file[at + 3] == 'D' && file[at + 4] == 'M') {
      const std::size_t length = file[at + 2];
      // The payload starts at at + 3. Its first 8 bytes are the DM prefix and do not belong to the
      // text, which may be split anywhere between two events.
      text.append(reinterpret_cast<const char*>(&file[at + 3 + 8]), length - 8);
      // The event takes 3 + length bytes; the loop's own increment supplies the last one.
      at += 2 + length;
    }
  }
  return text;
}

std::int64_t vsqNumberBefore(const std::string& text, const std::string& suffix) {
  const std::size_t found = text.find(suffix);
  if (found == std::string::npos) return -1;
  // On the first line rfind finds no line feed and returns npos, and npos + 1 wraps to 0, the
  // start of the text.
  const std::size_t start = text.rfind('\n', found) + 1;
  return std::stoll(text.substr(start, found - start));
}

TEST(TempoThroughWriters, ANoteAt50SecondsStartsThereAtEveryTempoInSmfAndVsq) {
  struct Rate {
    int hz;
    std::int32_t frame;  // the frame nearest to 50 s
  };
  for (const Rate rate : {Rate{44100, 5000}, Rate{22050, 5011}}) {
    testing::ExportProject p(6000);
    setSampleRate(p.project.recording(), static_cast<std::uint32_t>(rate.hz));
    p.setF0(rate.frame, rate.frame + 50, 330.0f);
    p.setVolume(rate.frame, rate.frame + 50, 40);
    p.addSyllable(rate.frame, rate.frame + 50, "か");
    const double start = rate.frame * p.project.secondsPerFrame();
    const double end = (rate.frame + 50) * p.project.secondsPerFrame();
    testing::TempDir dir;
    for (double bpm : {60.0, 96.0, 150.0, 177.5}) {
      SCOPED_TRACE(::testing::Message() << rate.hz << " Hz, " << bpm << " BPM");
      const double ticksPerSecond = bpm * 8.0;
      ASSERT_TRUE(exportSmf(p.project, dir.path("take.mid"), bpm));
      const SmfFacts smf = readSmf(testing::readFile(dir.path("take.mid")));
      EXPECT_EQ(smf.tempo, microsecondsPerQuarter(bpm));
      EXPECT_NEAR(static_cast<double>(smf.noteOn), start * ticksPerSecond, 0.5);
      EXPECT_NEAR(static_cast<double>(smf.noteOff), end * ticksPerSecond, 0.5);
      if (rate.hz == 44100) {
        EXPECT_NEAR(static_cast<double>(smf.noteOn), 50.0 * ticksPerSecond, 1.0);
      }

      ASSERT_TRUE(exportVsq(p.project, dir.path("take.vsq"), bpm));
      const Bytes vsq = testing::readFile(dir.path("take.vsq"));
      // The master track's tempo event follows its name.
      const std::size_t tempoAt = 14 + 8 + 4 + 12;
      ASSERT_GT(vsq.size(), tempoAt + 7);
      EXPECT_EQ((vsq[tempoAt + 4] << 16) | (vsq[tempoAt + 5] << 8) | vsq[tempoAt + 6],
                static_cast<int>(microsecondsPerQuarter(bpm)));
      const std::string text = vsqText(vsq);
      EXPECT_NEAR(static_cast<double>(vsqNumberBefore(text, "=ID#0001") - 7680),
                  start * ticksPerSecond, 0.5);
      EXPECT_EQ(vsqNumberBefore(text, "=EOS") - 7680,
                std::llround(6000 * p.project.secondsPerFrame() * ticksPerSecond));
      const std::size_t length = text.find("Length=");
      ASSERT_NE(length, std::string::npos);
      EXPECT_NEAR(std::stod(text.substr(length + 7)), (end - start) * ticksPerSecond, 1.0);
    }
    // 150 BPM is what the writers always wrote.
    ASSERT_TRUE(exportSmf(p.project, dir.path("default.mid")));
    ASSERT_TRUE(exportSmf(p.project, dir.path("150.mid"), 150.0));
    EXPECT_EQ(testing::readFile(dir.path("default.mid")), testing::readFile(dir.path("150.mid")));
    ASSERT_TRUE(exportVsq(p.project, dir.path("default.vsq")));
    ASSERT_TRUE(exportVsq(p.project, dir.path("150.vsq"), 150.0));
    EXPECT_EQ(testing::readFile(dir.path("default.vsq")), testing::readFile(dir.path("150.vsq")));
  }
}

}  // namespace
}  // namespace talvoro
