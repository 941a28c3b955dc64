// The octave check as a document edit: which frames it may touch, that only
// F0 values change, and the display updates afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pitch/tracker_settings.h"
#include "support/attached_project.h"
#include "support/synth_voice.h"
#include "view/view_drawing.h"

namespace talvoro {
namespace {

using testing::AttachedProject;

// Checks the octave fix on a synthetic 600 Hz voice whose F0 track is deliberately wrong in two
// places. fillProject builds signal, track, syllable and axis; the tests then call fixOctaves with
// a time range and compare its counts, the whole track and the F0 axis with what the planted
// errors predict. One second at 44100 Hz over 100 frames makes a frame 441 samples, or 10 ms, so
// 0.3 s is frame 30.
constexpr int rate = 44100;
constexpr int frames = 100;

// One second of a voice at 600 Hz whose F0 track reads 300 Hz on frames
// 20 .. 39 and 60 .. 79 (two runs an octave low), with volume and one
// syllable.
void fillProject(AttachedProject& fixture) {
  testing::VoiceRecipe recipe;
  recipe.sampleRate = rate;
  recipe.seconds = 1.0;
  recipe.f0 = testing::steadyF0(600.0);
  VoiceProject& p = fixture.project;
  const std::vector<float> synthesised = testing::synthVoice(recipe);
  SignalBuffer signal;
  const std::vector<std::int16_t> pcm = testing::pcm16(synthesised);
  signal.samples.assign(pcm.begin(), pcm.end());
  signal.sampleRate = rate;
  signal.endSample = static_cast<std::int32_t>(signal.samples.size());
  signal.capacity = signal.endSample;
  p.recording().setSignal(std::move(signal));
  std::vector<float> f0(frames);
  std::vector<std::int8_t> volume(frames);
  for (int k = 0; k < frames; ++k) {
    const bool low = (k >= 20 && k < 40) || (k >= 60 && k < 80);
    f0[k] = low ? 300.0f : 600.0f;
    volume[k] = static_cast<std::int8_t>(k % 70);
  }
  p.tracks().restore(F0Params{}, frames, std::move(f0), std::move(volume));
  Syllable syllable;
  syllable.startFrame = 10;
  syllable.endFrame = 50;
  syllable.lyric = {'\x82', '\xa0'};
  p.syllables().put(0, syllable);
  view::updateF0Axis(p, fixture.view);
}

TEST(OctaveFixEdit, DoublesTheRunsOfTheSelectionOrOfTheWholeTrack) {
  struct Case {
    const char* name;
    float a;
    float b;
    int runs;
    int framesChanged;
    std::vector<std::pair<int, int>> raised;  // frame ranges that end at 600 Hz
  };
  const Case cases[] = {
      {"no selection: the whole recording", 0.5f, 0.5f, 2, 40, {{20, 40}, {60, 80}}},
      {"a selection over one run", 0.1f, 0.45f, 1, 20, {{20, 40}}},
      {"a selection cutting a run", 0.3f, 0.7f, 2, 20, {{30, 40}, {60, 70}}},
      {"a selection without errors", 0.41f, 0.59f, 0, 0, {}},
      {"a selection past the recording", 2.0f, 3.0f, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttachedProject fixture;
    fillProject(fixture);
    VoiceProject& p = fixture.project;
    const std::vector<std::int8_t> volume = p.tracks().volume();
    const Syllable syllable = p.syllables()[0];
    std::vector<float> expected = p.tracks().f0();
    for (const auto& [first, end] : c.raised) {
      for (int k = first; k < end; ++k) expected[k] = 600.0f;
    }
    const OctaveFixCount count = p.fixOctaves(c.a, c.b);
    EXPECT_EQ(count.runs, c.runs);
    EXPECT_EQ(count.frames, c.framesChanged);
    EXPECT_EQ(p.tracks().f0(), expected);
    EXPECT_EQ(p.tracks().volume(), volume);
    EXPECT_EQ(p.syllables()[0].startFrame, syllable.startFrame);
    EXPECT_EQ(p.syllables()[0].endFrame, syllable.endFrame);
    EXPECT_EQ(p.syllables()[0].lyric, syllable.lyric);
    EXPECT_EQ(p.frameCount(), frames);
  }
}

// The bundled example with the middle of its second phrase doubled by hand:
// the check halves it back, in the selection judged against the frames
// around it, and changes nothing else.
TEST(OctaveFixEdit, ARunDoubledByHandIsHalvedBackWithOrWithoutTheSelection) {
  constexpr float a = 1.665f;
  constexpr float b = 2.498f;
  for (const bool selected : {true, false}) {
    SCOPED_TRACE(selected ? "the doubled selection" : "the whole recording");
    AttachedProject fixture;
    ASSERT_TRUE(fixture.import(std::string(TALVORO_SOURCE_DIR) + "/examples/phrase.wav"));
    VoiceProject& p = fixture.project;
    const std::vector<float> tracked = p.tracks().f0();
    ASSERT_TRUE(p.doubleF0(a, b));
    const OctaveFixCount count = selected ? p.fixOctaves(a, b) : p.fixOctaves(0.0f, 0.0f);
    EXPECT_EQ(count.runs, 1);
    EXPECT_GT(count.frames, 60);
    EXPECT_EQ(p.tracks().f0(), tracked);
  }
}

TEST(OctaveFixEdit, TheF0AxisFollowsTheFixedTrack) {
  AttachedProject fixture;
  fillProject(fixture);
  VoiceProject& p = fixture.project;
  ASSERT_EQ(fixture.view.f0AxisBottomHz(), 300);
  ASSERT_GT(p.fixOctaves(0.0f, 0.0f).runs, 0);
  view::refresh(p, fixture.view);
  EXPECT_EQ(fixture.view.f0AxisBottomHz(), 600);
  EXPECT_EQ(fixture.view.f0AxisTopHz(), 700);
}

TEST(OctaveFixEdit, NothingToCheckWithoutATrackerOrASignal) {
  AttachedProject fixture;
  EXPECT_EQ(fixture.project.fixOctaves(0.0f, 1.0f).frames, 0);
  fixture.giveFrames(frames);
  fixture.project.tracks().setF0(std::vector<float>(frames, 300.0f));
  EXPECT_EQ(fixture.project.fixOctaves(0.0f, 1.0f).frames, 0);
  EXPECT_EQ(fixture.project.tracks().f0(), std::vector<float>(frames, 300.0f));
}

}  // namespace
}  // namespace talvoro
