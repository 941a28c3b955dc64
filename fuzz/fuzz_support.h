#pragma once
// Shared pieces of the fuzz targets: the promise of every opened recording's
// format, and a fresh project per input, prepared as attaching prepares it,
// whose scripted host answers every question with Cancel and closes every
// dialog without a choice.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fd_probe.h"
#include "project/recording_reader.h"
#include "project/voice_project.h"
#include "support/scripted_host.h"

namespace talvoro::fuzzing {

// What every opened recording's format promises: channels, frames and a rate,
// and data bytes that are its frames' bytes.
inline void requireConsistentFormat(const RecordingFormat& format) {
  require(format.channels >= 1 && format.frames >= 0 && format.sampleRate >= 1,
          "a reader has channels, frames and a rate");
  const std::int64_t frameBytes = format.channels * (format.eightBit ? 1 : 2);
  require(format.plainPcm ? format.dataBytes / frameBytes == format.frames
                          : format.dataBytes == format.frames * frameBytes,
          "the data bytes are the frames' bytes");
}

// A fresh project as `attach` leaves it. It has no view: no input is drawn.
class AttachedProject {
 public:
  AttachedProject();
  ~AttachedProject();
  AttachedProject(const AttachedProject&) = delete;
  AttachedProject& operator=(const AttachedProject&) = delete;

  // Destroys the project, as closing it does.
  void destroyProject();

  testing::ScriptedHost host;
  VoiceProject project;  // last: destroyed first
};

}  // namespace talvoro::fuzzing
