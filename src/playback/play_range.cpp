// Starting a playback: the recording opened again, the reader positioned on
// the range's first whole sample frame, the byte limit of the range, the
// clock stamp and the worker thread.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <thread>

#include "playback/player.h"
#include "project/recording_reader.h"
#include "project/wave_layout.h"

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

bool Player::openStream(const PlaySource& source) {
  if (!device_) return false;
  // The file may have changed since the import: one that no longer opens, or
  // no longer in a layout the ring is made for, does not play.
  RecordingOpening opening = source.recording.open();
  if (!opening.reader || layoutFault(opening.reader->format()) != LayoutFault::none) return false;
  stream_.emplace(std::move(opening.reader));
  ringBytes_ = 2 * stream_->layout().avgBytesPerSecond;
  soundBuffer_ = device_->createBuffer(stream_->layout(), ringBytes_);
  return soundBuffer_ != nullptr;
}

bool Player::play(const PlaySource& source, float fromSeconds, float toSeconds) {
  stop();
  if (!openStream(source)) {
    soundBuffer_.reset();
    stream_.reset();
    return false;
  }
  state_.store(PlayState::running);

  // Nothing lies before the recording's start; its part of the range is left
  // out, so that what is heard and the cursor agree.
  if (!(fromSeconds > 0)) fromSeconds = 0;
  if (std::isnan(toSeconds)) toSeconds = fromSeconds;
  const WaveFormat& format = stream_->layout();
  // A decoded recording keeps the size its import measured by decoding: a
  // file cut short claims more than it holds, and the project stores the size.
  std::int32_t dataBytes = static_cast<std::int32_t>(stream_->reader().format().dataBytes);
  if (source.dataBytes > 0 && !stream_->reader().format().plainPcm) {
    dataBytes = std::min(dataBytes, source.dataBytes);
  }
  dataBytes = std::max(dataBytes, 0);
  // The start is not held at the data chunk's end: aligning it there would
  // hand out the partial frame a ragged chunk ends in.
  std::int32_t startByte = byteAt(format, fromSeconds, std::numeric_limits<std::int32_t>::max());
  startByte -= startByte % format.blockAlign;
  const std::int32_t endByte = byteAt(format, toSeconds, dataBytes);
  stream_->startAt(startByte, std::max(endByte - startByte, 0));

  playStartStamp_ =
      hiResClock_ ? clock_.counter() : static_cast<std::int64_t>(clock_.milliseconds());
  playFromSeconds_ = fromSeconds;
  playToSeconds_ = toSeconds;

  try {
    thread_ = std::thread(&Player::streamLoop, this);
  } catch (const std::system_error&) {
    soundBuffer_.reset();
    stream_.reset();
    state_.store(PlayState::finished);
    return false;
  }
  return true;
}

}  // namespace talvoro
