// Starting a playback: the recording opened again, the reader positioned on
// the range's first whole sample frame, the byte limit of the range, the
// clock stamp and the worker thread.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <system_error>
#include <thread>

#include "playback/playback.h"
#include "project/recording_reader.h"

namespace talvoro {
namespace {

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
  if (project.recording) project.stopPlayback();
  // The file may have changed since the import: one that no longer opens, or
  // no longer in a layout the ring is made for, does not play.
  RecordingOpening opening = RecordingReader::open(project.recordingPart().path());
  const std::int32_t measured = project.recordingPart().dataBytes();
  if (!opening.reader || !project.takeRecording(std::move(opening.reader))) return false;
  // A decoded recording keeps the size its import measured by decoding: a
  // file cut short claims more than it holds, and the project stores the size.
  if (measured > 0 && !project.recording->format().plainPcm) {
    Recording& recording = project.recordingPart();
    recording.setDataBytes(std::min(recording.dataBytes(), measured));
  }

  if (!project.soundDevice) return false;
  project.soundBuffer = project.soundDevice->createBuffer(
      project.recordingPart().format(), static_cast<std::uint32_t>(project.streamBufferBytes));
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
  const WaveFormat& format = project.recordingPart().format();
  const std::int32_t dataBytes = std::max(project.recordingPart().dataBytes(), 0);
  // The start is not held at the data chunk's end: aligning it there would
  // hand out the partial frame a ragged chunk ends in.
  std::int32_t startByte = byteAt(format, from, std::numeric_limits<std::int32_t>::max());
  startByte -= startByte % format.blockAlign;
  const std::int32_t endByte = byteAt(format, to, dataBytes);
  project.readLimit = std::max(endByte - startByte, 0);
  project.startStreamAt(startByte);

  Clock& clock = *project.clock;
  project.playStartStamp =
      project.hiResClock ? clock.counter() : static_cast<std::int64_t>(clock.milliseconds());
  project.playFrom = from;
  project.playTo = to;

  try {
    project.playThread = std::thread(streamLoop, std::ref(project));
  } catch (const std::system_error&) {
    project.soundBuffer.reset();
    project.recording.reset();
    project.playState.store(PlayState::finished);
    return false;
  }
  return true;
}

}  // namespace talvoro
