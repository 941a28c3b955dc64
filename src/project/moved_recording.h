#pragma once
// What a front end asks when a loaded project's recording is not at its
// stored path (OpenOutcome::missingRecording): whether to look for it, then
// an open dialog for recordings. Given a path, it calls
// VoiceProject::reopenWave(path); declined, the load has failed.

#include "platform/host.h"
#include "platform/notice.h"

namespace talvoro {

// The question, with OK and Cancel, owned by the main window.
Notice movedRecordingQuestion();
// The open dialog that looks for the recording.
FileDialogRequest movedRecordingDialog();

}  // namespace talvoro
