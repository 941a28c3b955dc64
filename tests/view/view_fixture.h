#pragma once
// A voice project with a synthetic recording and its view for the view tests:
// attached to a scripted host, its envelope, tracks and geometry filled in
// directly (no WAV import), and a view whose text renderer records calls.
//
// Geometry: 96000 envelope columns of 0.01/64 s (15 s, 1500 frames). At zoom
// 0 a pixel is 128 columns = 0.02 s (two frames); zoom 1 gives one frame a
// pixel, zoom 2 half a frame. scrollSteps s puts view pixel 0 at s * 0.01 s.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_renderer.h"
#include "project/voice_project.h"
#include "support/recording_setup.h"
#include "support/scripted_host.h"
#include "view/view_drawing.h"
#include "view/view_layout.h"

namespace talvoro::testing {

// The backdrop's labels as a Japanese front end gives them.
inline constexpr view::BackdropTexts japaneseBackdropTexts{"音波", "音節", "F0(Hz)", "音",
                                                           "量",   "発音", "最小",   "最大"};

struct TextCall {
  std::string text;
  int cellHeight;
  int x;
  int y;
  std::uint32_t colour;
  const Surface* target;
};

class RecordingTextRenderer final : public TextRenderer {
 public:
  void drawText(Surface& target, std::string_view utf8Text, int cellHeight, int x, int y,
                std::uint32_t colour) override {
    calls.push_back({std::string(utf8Text), cellHeight, x, y, colour, &target});
  }
  std::vector<TextCall> callsOn(const Surface& target) const {
    std::vector<TextCall> found;
    for (const TextCall& call : calls) {
      if (call.target == &target) found.push_back(call);
    }
    return found;
  }
  std::vector<TextCall> calls;
};

inline constexpr int fixtureColumns = 96000;
inline constexpr float fixtureSecondsPerColumn = 0.01f / 64;
inline constexpr int fixtureFrames = 1500;

class ViewFixture {
 public:
  // The view's labels go to `renderer`, or to the recording `text` when none
  // is given.
  explicit ViewFixture(TextRenderer* renderer = nullptr) : view(renderer ? *renderer : text) {
    view::createSurfaces(view);
    setColumns(project.recording(), fixtureColumns, fixtureSecondsPerColumn);
    view.startAt(3);
    fillEnvelope(project.recording(), 65, 65);
    project.tracks().setF0(std::vector<float>(fixtureFrames, 0.0f));
    project.tracks().setVolume(std::vector<std::int8_t>(fixtureFrames, 0));
    project.tracks().restore(F0Params{}, fixtureFrames, project.tracks().f0(),
                             project.tracks().volume());
  }

  // Adds a used syllable slot with a CP932 lyric.
  void addSyllable(int slot, int startFrame, int endFrame, const char* cp932Lyric = "") {
    Syllable syllable;
    syllable.startFrame = startFrame;
    syllable.endFrame = endFrame;
    std::strncpy(syllable.lyric.data(), cp932Lyric, syllable.lyric.size() - 1);
    project.syllables().put(static_cast<std::size_t>(slot), syllable);
  }

  // The view updates in the order every edit asks for them.
  void render(float selectionStartSeconds = -1000.0f, float selectionEndSeconds = -1000.0f) {
    view::refresh(project, view);
    view::redrawViews(project, view, selectionStartSeconds, selectionEndSeconds);
  }

  ScriptedHost host;
  RecordingTextRenderer text;
  view::ViewState view;
  VoiceProject project;
};

}  // namespace talvoro::testing
