#pragma once
// A fresh VoiceProject beside a scripted host (the front end's services the
// tests answer) and its view: the document of the import, editing,
// project-file and command-line tests.
// Tracks can be filled in code.

#include <memory>
#include <string>
#include <string_view>

#include "platform/text_renderer.h"
#include "project/moved_recording.h"
#include "project/voice_project.h"
#include "support/recording_setup.h"
#include "support/scripted_host.h"
#include "view/view_drawing.h"
#include "view/view_layout.h"
#include "view/view_time_axis.h"

namespace talvoro::testing {

struct AttachedProject {
  AttachedProject() { view::createSurfaces(view); }

  // A tracker holding `frames` frames with zero tracks, as after an analysis.
  void giveFrames(std::int32_t frames) {
    project.tracks().restore(F0Params{}, frames, project.tracks().f0(), project.tracks().volume());
    project.tracks().setF0(std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
    project.tracks().setVolume(std::vector<std::int8_t>(static_cast<std::size_t>(frames), 0));
  }

  // View geometry in which client x = 34 + 10 k lies on frame k.
  void useTenPixelsPerFrame() {
    view.setColumnsPerPixel(1);
    view.setScrollSteps(0);
    setSecondsPerColumn(project.recording(), 0.001f);
  }
  static int clientXOfFrame(int frame) { return view::viewLeftX + 10 * frame; }
  // The time of a click at client x, as the window's pointer input finds it.
  float secondsAtClientX(int clientX) const {
    return view::clientXToSeconds(project, view, clientX);
  }

  // The file operations with their notices shown through `host` and the view
  // reset for an opened document, as a front end does it.
  bool save(const std::string& path) { return host.report(project.saveProject(path)); }
  // A moved recording is looked for as the front ends do it: the question,
  // then the open dialog, answered by `host`.
  bool load(const std::string& path) {
    OpenOutcome loaded = project.loadProject(path);
    if (loaded.missingRecording) {
      const std::optional<std::string> found =
          askForMovedRecording(loaded.missingRecording->question);
      loaded = {found ? project.reopenWave(*found) : Outcome::failure(), loaded.limits};
    }
    return opened(loaded);
  }
  // The question and the open dialog; the path chosen, or nothing.
  std::optional<std::string> askForMovedRecording(const Notice& question) {
    if (host.showNotice(question, Buttons::okCancel) != Answer::ok) {
      return std::nullopt;
    }
    return host.openFileDialog(movedRecordingDialog());
  }
  bool import(const std::string& path) { return opened(project.importWave(path, &progress)); }
  bool opened(const OpenOutcome& outcome) {
    if (outcome) view::resetFor(view, project);
    return host.report(outcome.outcome);
  }
  // Registers as the window's register button does: a refusal's notice is
  // shown through `host`.
  SyllableRefusal registerSyllable(float startSeconds, float endSeconds,
                                   std::string_view lyric = {}) {
    const SyllableRefusal refusal = project.registerSyllable(startSeconds, endSeconds, lyric);
    if (const auto notice = syllableRefusalNotice(refusal)) host.show(*notice);
    return refusal;
  }

  ScriptedHost host;
  // The host's progress notice, for the operations that report progress.
  HostProgress progress{host};
  NullTextRenderer textRenderer;
  view::ViewState view{textRenderer};
  VoiceProject project;  // declared last: destroyed before its collaborators
};

}  // namespace talvoro::testing
