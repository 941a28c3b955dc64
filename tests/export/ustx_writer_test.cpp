// The USTX export read back with yaml-cpp: the file's shape as OpenUtau needs
// it, and the sung pitch rebuilt from tone and pitd at every voiced frame.

#include "export/ustx_writer.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

#include "export/notes_and_curves.h"
#include "export/tempo.h"
#include "export_fixtures.h"
#include "support/notice_text.h"
#include "support/wav_fixture.h"

namespace talvoro {
namespace {

// A curve as two parallel lists. The x values must rise strictly: the search needs them sorted,
// and two equal neighbours would make the divisor in at() zero.
struct Points {
  std::vector<long long> xs;
  std::vector<int> ys;
  // OpenUtau's reading: linear between points, rounded; 0 outside.
  int at(double x) const {
    if (xs.empty() || x < static_cast<double>(xs.front()) || x > static_cast<double>(xs.back())) {
      return 0;
    }
    // Finds the first point strictly after x, so the point before it is at or left of x. With
    // points (0, 0) and (10, 40), x = 5 gives 0 + 40 * 5 / 10 = 20. An x on the last point has
    // nothing after it and takes the last value directly.
    const auto after = std::upper_bound(
        xs.begin(), xs.end(), x, [](double v, long long p) { return v < static_cast<double>(p); });
    if (after == xs.end()) return ys.back();
    const auto i = static_cast<std::size_t>(after - xs.begin());
    const double x0 = static_cast<double>(xs[i - 1]);
    const double x1 = static_cast<double>(xs[i]);
    const double y = ys[i - 1] + (ys[i] - ys[i - 1]) * (x - x0) / (x1 - x0);
    return static_cast<int>(std::lround(y));
  }
};

// A curve that is not in the file gives empty Points, which read as 0 everywhere; tests that need
// a curve to be absent therefore look at xs.
Points curveOf(const YAML::Node& part, const std::string& abbr) {
  Points points;
  for (const YAML::Node& curve : part["curves"]) {
    if (curve["abbr"].as<std::string>() != abbr) continue;
    points.xs = curve["xs"].as<std::vector<long long>>();
    points.ys = curve["ys"].as<std::vector<int>>();
  }
  return points;
}

// Integers as OpenUtau needs them: no fraction, no exponent.
bool isPlainInteger(const YAML::Node& node) {
  // Looks at the text as written, because a converted value would no longer show whether the file
  // said 480 or 480.0.
  const std::string& text = node.Scalar();
  return !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
}

// Checks what holds for files whose notes all last ten ticks or more; a note cut short by its
// neighbour would fail here. A failed ASSERT leaves only this function, so the calling test goes
// on.
void expectLoadableShape(const std::string& text, const YAML::Node& file) {
  // Format detection reads the first ten lines.
  std::istringstream lines(text);
  std::string line;
  bool versionNearTop = false;
  for (int i = 0; i < 10 && std::getline(lines, line); ++i) {
    // rfind with position 0 can match only at the start of the line, so this is a test for a
    // prefix.
    versionNearTop |= line.rfind("ustx_version: \"0.6\"", 0) == 0;
  }
  EXPECT_TRUE(versionNearTop);
  EXPECT_EQ(file["ustx_version"].as<std::string>(), "0.6");
  EXPECT_EQ(file["time_signatures"][0]["bar_position"].as<int>(), 0);
  EXPECT_EQ(file["tempos"][0]["position"].as<int>(), 0);
  ASSERT_EQ(file["tracks"].size(), 1u);
  ASSERT_EQ(file["voice_parts"].size(), 1u);
  const YAML::Node part = file["voice_parts"][0];
  EXPECT_EQ(part["track_no"].as<int>(), 0);
  EXPECT_EQ(part["position"].as<int>(), 0);
  long long previousEnd = 0;
  for (const YAML::Node& note : part["notes"]) {
    for (const char* key : {"position", "duration", "tone"}) {
      EXPECT_TRUE(isPlainInteger(note[key])) << key << " " << note[key].Scalar();
    }
    const long long position = note["position"].as<long long>();
    const long long duration = note["duration"].as<long long>();
    EXPECT_GE(position, previousEnd) << "notes overlap";
    EXPECT_GE(duration, 10);
    previousEnd = position + duration;
    // The flat pitch points, like the zero vibrato and tuning below, leave tone and pitd as the
    // only sources of pitch. sungPitchError relies on this when it adds up just those two.
    EXPECT_FALSE(note["pitch"]["snap_first"].as<bool>());
    for (const YAML::Node& point : note["pitch"]["data"]) {
      EXPECT_EQ(point["y"].as<int>(), 0);
      EXPECT_GE(point["x"].as<int>(), 0);
    }
    EXPECT_EQ(note["vibrato"]["length"].as<int>(), 0);
    EXPECT_EQ(note["tuning"].as<int>(), 0);
  }
  for (const YAML::Node& curve : part["curves"]) {
    ASSERT_EQ(curve["xs"].size(), curve["ys"].size());
    // Starting from -1 allows a first point at tick 0 and still refuses negative ones.
    long long previous = -1;
    for (const YAML::Node& x : curve["xs"]) {
      ASSERT_TRUE(isPlainInteger(x));
      EXPECT_GT(x.as<long long>(), previous);
      previous = x.as<long long>();
    }
    for (const YAML::Node& y : curve["ys"]) ASSERT_TRUE(isPlainInteger(y));
  }
}

// Both errors are in cents; frames tells how many voiced frames they rest on.
struct PitchFigures {
  double median;
  double p90;
  std::size_t frames;
};

// |tone x 100 + pitd - F0 track| in cents over the voiced frames inside the
// syllables, with the notes and curve read back from the file.
PitchFigures sungPitchError(const VoiceProject& project, const YAML::Node& file, double bpm) {
  const YAML::Node part = file["voice_parts"][0];
  const Points pitd = curveOf(part, "pitd");
  std::vector<double> errors;
  for (const YAML::Node& note : part["notes"]) {
    const long long position = note["position"].as<long long>();
    const long long end = position + note["duration"].as<long long>();
    const int tone = note["tone"].as<int>();
    for (std::int32_t f = 0; f < project.frameCount(); ++f) {
      const float hz = project.tracks().f0()[static_cast<std::size_t>(f)];
      const double tick = project.secondsPerFrame() * f * bpm * 8.0;
      if (hz <= 1.0f || tick < static_cast<double>(position) || tick >= static_cast<double>(end)) {
        continue;
      }
      const double sung = 100.0 * tone + pitd.at(tick);
      const double tracked = 1200.0 * std::log2(hz / 440.0) + 6900.0;
      errors.push_back(std::fabs(sung - tracked));
    }
  }
  std::sort(errors.begin(), errors.end());
  if (errors.empty()) return {0, 0, 0};
  return {errors[errors.size() / 2], errors[errors.size() * 9 / 10], errors.size()};
}

TEST(UstxWriter, RoundTripRebuildsTheSungPitchOfAGeneratedTake) {
  const std::vector<testing::PlacedNote> notes = testing::metricNotes(120.0, 30.0, 3);
  for (int rate : {44100, 22050}) {
    testing::TempDir dir;
    auto take = testing::makeSungTake(notes, 30.5, rate, dir.dir());
    ASSERT_NE(take, nullptr);
    for (double bpm : {150.0, 96.0, 177.5, 40.0}) {
      SCOPED_TRACE(::testing::Message() << rate << " Hz, " << bpm << " BPM");
      const std::string text = ustxText(take->project, bpm);
      const YAML::Node file = YAML::Load(text);
      expectLoadableShape(text, file);
      EXPECT_DOUBLE_EQ(file["tempos"][0]["bpm"].as<double>(), bpm);

      const Score score = deriveScore(take->project, commonScoreSettings);
      const YAML::Node part = file["voice_parts"][0];
      ASSERT_EQ(part["notes"].size(), score.notes.size());
      ASSERT_EQ(score.notes.size(), notes.size());
      for (std::size_t i = 0; i < score.notes.size(); ++i) {
        const YAML::Node note = part["notes"][i];
        EXPECT_EQ(note["tone"].as<int>(), score.notes[i].noteIndex + midiNoteOfIndex0);
        EXPECT_EQ(note["tone"].as<int>(), notes[i].midi);
        EXPECT_EQ(note["position"].as<long long>(),
                  frameTick(commonScoreSettings, take->project.secondsPerFrame(),
                            score.notes[i].startFrame, bpm));
      }
      EXPECT_EQ(part["notes"][0]["lyric"].as<std::string>(), "か");
      EXPECT_EQ(part["notes"][5]["lyric"].as<std::string>(), "きゃ");

      const PitchFigures figures = sungPitchError(take->project, file, bpm);
      std::printf(
          "USTX, %d Hz take at %.1f BPM: |tone*100 + pitd - F0 track| over %zu voiced "
          "frames: median %.2f cents, 90th percentile %.2f cents\n",
          rate, bpm, figures.frames, figures.median, figures.p90);
      EXPECT_GT(figures.frames, 2000u);
      EXPECT_LE(figures.median, 5.0);
      EXPECT_LE(figures.p90, 15.0);
    }
  }
}

// How OpenUtau hears the dynamics curve: the gain at a tick (linear between
// points, rounded, 0 outside them), -240 meaning silence; it applies the curve
// from 150 ms before each note's position (the consonant's lead-in) on.
struct OpenUtauDynamics {
  Points dyn;
  double ticksPerSecond;

  static constexpr int silence = -240;

  // Ticks of `note` that sound: its lead-in and the note itself.
  std::pair<long long, long long> soundingTicks(const YAML::Node& note) const {
    const long long position = note["position"].as<long long>();
    const long long end = position + note["duration"].as<long long>();
    const auto leadIn = static_cast<long long>(std::ceil(ustxLeadInSeconds * ticksPerSecond));
    return {std::max(0LL, position - leadIn), end};
  }
  // The first tick of the lead-in or note at silence, or -1.
  long long firstSilentTick(const YAML::Node& note) const {
    const auto [from, to] = soundingTicks(note);
    for (long long tick = from; tick < to; ++tick) {
      if (dyn.at(static_cast<double>(tick)) <= silence) return tick;
    }
    return -1;
  }
};

OpenUtauDynamics dynamicsOf(const YAML::Node& file) {
  const double bpm = file["tempos"][0]["bpm"].as<double>();
  return {curveOf(file["voice_parts"][0], "dyn"), bpm * ticksPerQuarter / 60.0};
}

TEST(UstxWriter, DynamicsFollowTheVolumeAroundTheTypicalSungLevel) {
  testing::ExportProject p(200);
  p.setF0(10, 90, 220.0f);
  p.setVolume(10, 40, 60);  // the median of the voiced frames
  p.setVolume(40, 60, 50);  // 10 steps (5 dB) softer
  p.setVolume(60, 70, 5);   // 55 steps below: quieter than a note is written
  p.setVolume(70, 90, 90);  // 30 steps above: more than the curve's headroom
  p.addSyllable(10, 80, "あ");
  p.addSyllable(150, 160, "い");  // over silence, after a rest
  const YAML::Node file = YAML::Load(ustxText(p.project, 150.0));
  const Points dyn = curveOf(file["voice_parts"][0], "dyn");
  ASSERT_FALSE(dyn.xs.empty());
  struct Case {
    int frame;
    int gain;
  };
  const Case cases[] = {
      {2, 0},  // the first note's lead-in, at its starting level
      {20, 0},     {39, 0},   {45, -50},
      {65, -200},  {75, 120}, {85, 120},  // sung on past the note's end: the volume as it is
      {110, -240},                        // the rest, before the next lead-in
      {155, -200},
  };
  for (const Case& c : cases) EXPECT_EQ(dyn.at(12 * c.frame), c.gain) << "frame " << c.frame;
  // Nothing that sounds is silent: not the note over silence nor its lead-in.
  const OpenUtauDynamics heard = dynamicsOf(file);
  for (const YAML::Node& note : file["voice_parts"][0]["notes"]) {
    EXPECT_EQ(heard.firstSilentTick(note), -1) << note["lyric"].as<std::string>();
  }
  // F0 is exactly on note 57's pitch: no deviation to write.
  EXPECT_TRUE(curveOf(file["voice_parts"][0], "pitd").xs.empty());
}

TEST(UstxWriter, TheConsonantBeforeANoteAfterARestSoundsAtTheNotesLevel) {
  testing::ExportProject p(200);
  p.setF0(20, 80, 262.0f);
  p.setVolume(20, 80, 40);  // the median of the voiced frames
  p.setF0(130, 180, 262.0f);
  p.setVolume(130, 180, 30);
  p.addSyllable(20, 80, "か");
  p.addSyllable(130, 180, "さ");
  for (double bpm : {150.0, 60.0, 200.0}) {
    const YAML::Node file = YAML::Load(ustxText(p.project, bpm));
    const OpenUtauDynamics heard = dynamicsOf(file);
    const YAML::Node second = file["voice_parts"][0]["notes"][1];
    const auto [from, to] = heard.soundingTicks(second);
    for (long long tick = from; tick < second["position"].as<long long>(); ++tick) {
      ASSERT_EQ(heard.dyn.at(static_cast<double>(tick)), -50) << bpm << " BPM, tick " << tick;
    }
    EXPECT_EQ(heard.firstSilentTick(file["voice_parts"][0]["notes"][0]), -1) << bpm;
    // Halfway through the rest, well before the lead-in: silence.
    EXPECT_EQ(heard.dyn.at(95 * 0.01 * heard.ticksPerSecond), -240) << bpm;
  }
}

// On generated takes of three minutes in several voices: what OpenUtau would
// hear of the truly voiced frames inside the notes.
TEST(UstxWriter, AThreeMinuteTakeSingsEveryNoteAtTheDefaultLevel) {
  const std::vector<testing::PlacedNote> notes = testing::metricNotes(96.0, 180.0, 5);
  struct Voice {
    const char* name;
    std::function<std::unique_ptr<testing::ExportProject>(const std::string&)> make;
  };
  auto line = [&notes](const std::vector<testing::Formant>& formants, double snr, double peak) {
    return [&notes, formants, snr, peak](const std::string& folder) {
      testing::SungLineRecipe recipe;
      recipe.formants = formants;
      recipe.snrDecibels = snr;
      recipe.peak = peak;
      return testing::makeSungLineTake(recipe, notes, folder);
    };
  };
  const Voice voices[] = {
      {"pulse voice, a",
       [&notes](const std::string& folder) {
         return testing::makeSungTake(notes, 180.5, 22050, folder);
       }},
      {"sung line, a", line(testing::vowelA(), 200.0, 12000.0)},
      {"sung line, i, noise 25 dB, quiet", line(testing::vowelI(), 25.0, 3000.0)},
  };
  for (const Voice& voice : voices) {
    SCOPED_TRACE(voice.name);
    testing::TempDir dir;
    auto take = voice.make(dir.dir());
    ASSERT_NE(take, nullptr);
    const YAML::Node file = YAML::Load(ustxText(take->project, 150.0));
    const OpenUtauDynamics heard = dynamicsOf(file);
    const YAML::Node written = file["voice_parts"][0]["notes"];
    ASSERT_EQ(written.size(), notes.size());

    std::size_t silentNotes = 0;
    for (const YAML::Node& note : written) silentNotes += heard.firstSilentTick(note) >= 0;
    std::vector<int> gains;
    std::size_t silentFrames = 0;
    const double period = take->project.secondsPerFrame();
    for (const testing::PlacedNote& note : notes) {
      // Frames of the sung note, by the generator's truth.
      for (auto f = static_cast<std::int32_t>(std::ceil(note.startSeconds / period));
           f * period < note.endSeconds && f < take->project.frameCount(); ++f) {
        if (take->project.tracks().f0()[static_cast<std::size_t>(f)] <= 1.0f) continue;
        const int gain = heard.dyn.at(f * period * heard.ticksPerSecond);
        gains.push_back(gain);
        silentFrames += gain <= OpenUtauDynamics::silence;
      }
    }
    ASSERT_GT(gains.size(), 10000u);
    std::sort(gains.begin(), gains.end());
    const int median = gains[gains.size() / 2];
    std::printf(
        "USTX dynamics, 3-minute generated take (%zu notes), %s: %zu of %zu voiced frames "
        "inside notes at silence, %zu notes silent somewhere in the note or its lead-in, "
        "median inside notes %.1f dB\n",
        notes.size(), voice.name, silentFrames, gains.size(), silentNotes, median / 10.0);
    EXPECT_EQ(silentFrames, 0u);
    EXPECT_EQ(silentNotes, 0u);
    EXPECT_LE(std::abs(median), 30);
  }
}

// Curve points lie on multiples of 5 ticks, while a frame is only 1.6 ticks at 20 BPM and 4.8 at
// 60. Several frames thus share one point, and x values that repeat or a gap in the stretch would
// show up here.
TEST(UstxWriter, ASlowTempoMergesFramesOnAGridPointWithoutBreakingTheStretch) {
  testing::ExportProject p(200);
  p.setF0(20, 120, 440.0f * std::pow(2.0f, 0.4f / 12.0f));  // A4 + 40 cents
  p.setVolume(20, 120, 30);
  p.addSyllable(20, 120, "あ");
  for (double bpm : {20.0, 40.0, 60.0}) {
    const YAML::Node part = YAML::Load(ustxText(p.project, bpm))["voice_parts"][0];
    EXPECT_EQ(part["notes"][0]["tone"].as<int>(), 69);
    const Points pitd = curveOf(part, "pitd");
    // The zeros at both ends and at least one point between them; with fewer the loop over the
    // inner points would check nothing.
    ASSERT_GE(pitd.ys.size(), 3u) << bpm;
    // A 0 just before and just after, 40 all the way between.
    EXPECT_EQ(pitd.ys.front(), 0) << bpm;
    EXPECT_EQ(pitd.ys.back(), 0) << bpm;
    for (std::size_t i = 1; i + 1 < pitd.ys.size(); ++i) EXPECT_EQ(pitd.ys[i], 40) << bpm;
    for (std::size_t i = 1; i < pitd.xs.size(); ++i) EXPECT_EQ(pitd.xs[i] % 5, 0);
  }
}

// At 30 BPM a frame is 2.4 ticks. The first note runs from 24 and has room to grow to 10 ticks.
// The second starts at 48 and the third at 50.4, rounded to 50, so the second can have only 2: not
// overlapping goes before the minimum length.
TEST(UstxWriter, ShortNotesAreRaisedToTenTicksWithoutOverlappingTheNext) {
  testing::ExportProject p(100);
  p.setF0(0, 100, 330.0f);
  p.setVolume(0, 100, 30);
  p.addSyllable(10, 11, "か");  // one frame: 2.4 ticks at 30 BPM
  p.addSyllable(20, 21, "き");
  p.addSyllable(21, 30, "く");  // right after き
  const YAML::Node notes = YAML::Load(ustxText(p.project, 30.0))["voice_parts"][0]["notes"];
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0]["duration"].as<int>(), 10);
  EXPECT_EQ(notes[1]["position"].as<int>(), 48);
  EXPECT_EQ(notes[1]["duration"].as<int>(), 2);  // き ends where く starts
  EXPECT_EQ(notes[2]["position"].as<int>(), 50);
}

// The shape must hold without any syllable, including the single track and voice part.
TEST(UstxWriter, AnEmptyProjectIsStillAFileOpenUtauLoads) {
  testing::ExportProject p(50);
  const std::string text = ustxText(p.project, 150.0);
  const YAML::Node file = YAML::Load(text);
  expectLoadableShape(text, file);
  EXPECT_EQ(file["voice_parts"][0]["notes"].size(), 0u);
}

TEST(UstxWriter, TheProjectIsNamedAfterTheRecordingWhenItsNameIsUtf8) {
  struct Case {
    const char* path;
    const char* name;
  };
  for (const Case& c : {Case{"/takes/歌 1.wav", "歌 1"}, Case{"/takes/\x89\xcc.wav", "Talvoro"},
                        Case{"", "Talvoro"}}) {
    testing::ExportProject p(50);
    p.project.recording().setPath(c.path);
    const YAML::Node file = YAML::Load(ustxText(p.project, 150.0));
    EXPECT_EQ(file["name"].as<std::string>(), c.name);
    EXPECT_EQ(file["voice_parts"][0]["name"].as<std::string>(), c.name);
  }
}

TEST(UstxWriter, AFailedWriteNamesTheFileAndTheReason) {
  auto example = testing::makeWorkedExample();
  testing::TempDir dir;
  const std::string path = dir.path("missing/take.ustx");
  const Outcome result = exportUstx(example->project, path, 150.0);
  EXPECT_FALSE(result);
  ASSERT_TRUE(result.notice);
  EXPECT_EQ(testing::japaneseText(*result.notice),
            "USTXファイルを作成できません: " + path + " (No such file or directory)");
  EXPECT_EQ(testing::japaneseCaption(*result.notice), "Talvoro");
  EXPECT_EQ(result.notice->owner, Owner::mainWindow);
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_TRUE(example->host.messages.empty());

  const Outcome written = exportUstx(example->project, dir.path("take.ustx"), 150.0);
  EXPECT_TRUE(written);
  EXPECT_FALSE(written.notice);
  EXPECT_EQ(YAML::LoadFile(dir.path("take.ustx"))["voice_parts"][0]["notes"][0]["lyric"]
                .as<std::string>(),
            "か");
}

}  // namespace
}  // namespace talvoro
