#include "project/moved_recording.h"

#include "project/wave_layout.h"

namespace talvoro {

FileDialogRequest movedRecordingDialog() {
  FileDialogRequest request;
  request.title = "WAVEファイルを開く";
  request.filters = recordingFileFilters();
  request.defaultExtension = "wav";
  request.initialName = "";
  request.mustExist = true;
  return request;
}

}  // namespace talvoro
