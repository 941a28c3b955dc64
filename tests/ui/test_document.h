#pragma once
// A document for window tests, filled in memory the way an import of a
// 16-bit mono 44100 Hz recording leaves it (envelope geometry of the import,
// an F0 track with a voiced middle, a volume track), without a WAV file or a
// tracker run.

#include <memory>

#include "project/voice_project.h"
#include "ui/editor_window.h"

namespace talvoro::testing {

struct TestDocumentLength {
  float seconds = 5.0f;
};

// A project for the window, filled in; the window resets its view, which
// writes the labels, when it adopts it.
std::unique_ptr<VoiceProject> makeTestDocument(ui::EditorWindow& window,
                                               const TestDocumentLength& length = {});

// Puts the document into the window as a successful WAV open does.
void openTestDocument(ui::EditorWindow& window, const TestDocumentLength& length = {});

// Opens the recording `wav` through the WAV command and its real dialog.
void openWaveThroughCommand(ui::EditorWindow& window, const std::string& wav);

}  // namespace talvoro::testing
