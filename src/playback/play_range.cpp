// Starting a playback: the header read again, the reader positioned on the
// range's first whole sample frame, the byte limit of the range, the clock
// stamp and the worker thread.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <system_error>
#include <thread>

#include "platform/regular_file.h"
#include "playback/playback.h"
#include "project/wave_layout.h"

namespace talvoro {
namespace {

// The format fields again, without testing "RIFF" or the format tag: the
// file was accepted when it was imported.
bool readFormat(std::FILE* file, WaveFormat& format) {
  std::uint8_t header[waveHeaderBytes];
  if (std::fread(header, 1, sizeof header, file) != sizeof header) return false;
  format = formatFields(header);
  return true;
}

// Data-chunk byte of time `seconds`: trunc(ba * (avg * seconds / ba)), kept
// inside 0..limit so that the conversion is always defined.
std::int32_t byteAt(const WaveFormat& format, float seconds, std::int32_t limit) {
  const double ba = format.blockAlign;
  const double avg = format.avgBytesPerSecond;
  const double value = ba * (avg * static_cast<double>(seconds) / ba);
  if (!(value > 0)) return 0;  // also a time that is not a number
  return static_cast<std::int32_t>(std::min(value, static_cast<double>(limit)));
}

}  // namespace

bool openStream(VoiceProject& project) {
  if (project.parseFile) project.stopPlayback();
  const std::string path = project.wavePathText();
  project.parseFile = openRegularStream(path);
  if (!project.parseFile) return false;
  if (!readFormat(project.parseFile, project.waveFormat)) return false;
  // A header changed since the import could make the ring arithmetic divide
  // by zero or overflow, or ask for a ring the file does not justify; such a
  // file does not play.
  if (!isReadableLayout(project.waveFormat)) return false;
  const std::uint32_t avg = project.waveFormat.avgBytesPerSecond;
  if (!project.findDataChunk()) return false;
  project.streamBufferBytes = static_cast<std::int32_t>(2 * avg);

  project.readHandle = openRegularFile(path);
  if (project.readHandle < 0) return false;
  if (::lseek(project.readHandle, project.dataOffset, SEEK_SET) < 0) return false;
  std::fclose(project.parseFile);
  project.parseFile = nullptr;

  if (!project.soundDevice) return false;
  project.soundBuffer = project.soundDevice->createBuffer(
      project.waveFormat, static_cast<std::uint32_t>(project.streamBufferBytes));
  return project.soundBuffer != nullptr;
}

bool playRange(VoiceProject& project, float from, float to) {
  project.stopPlayback();
  if (!project.clock) return false;
  if (!openStream(project)) return false;
  project.playState.store(PlayState::running);
  project.endCount = 0;

  // Nothing lies before the recording's start; its part of the range is left
  // out, so that what is heard and the cursor agree.
  if (!(from > 0)) from = 0;
  if (std::isnan(to)) to = from;
  const WaveFormat& format = project.waveFormat;
  const std::int32_t dataBytes = std::max(project.dataBytes, 0);
  // The start is not held at the data chunk's end: aligning it there would
  // hand out the partial frame a ragged chunk ends in.
  std::int32_t startByte = byteAt(format, from, std::numeric_limits<std::int32_t>::max());
  startByte -= startByte % format.blockAlign;
  const std::int32_t endByte = byteAt(format, to, dataBytes);
  project.readLimit = std::max(endByte - startByte, 0);
  const off_t filePosition = static_cast<off_t>(project.dataOffset) + startByte;
  if (::lseek(project.readHandle, filePosition, SEEK_SET) < 0) {
    project.stopPlayback();
    return false;
  }

  Clock& clock = *project.clock;
  project.playStartStamp =
      project.hiResClock ? clock.counter() : static_cast<std::int64_t>(clock.milliseconds());
  project.playFrom = from;
  project.playTo = to;

  try {
    project.playThread = std::thread(streamLoop, std::ref(project));
  } catch (const std::system_error&) {
    project.soundBuffer.reset();
    ::close(project.readHandle);
    project.readHandle = -1;
    project.playState.store(PlayState::finished);
    return false;
  }
  return true;
}

}  // namespace talvoro
