#pragma once
// The open dialog a front end shows to look for a loaded project's recording
// that is not at its stored path (OpenOutcome::missingRecording), once the
// user said yes to its question. Given a path, the front end calls
// VoiceProject::reopenWave(path); declined, the load has failed.

#include <string>

#include "platform/host.h"
#include "platform/notice.h"

namespace talvoro {

// The question for a recording that did not open at `path` (`error` the
// system's reason): why, and whether to look for it, for OK and Cancel.
Notice movedRecordingQuestion(const std::string& path, int error);
FileDialogRequest movedRecordingDialog();

}  // namespace talvoro
