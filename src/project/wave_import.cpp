// Opening a recording for the project: the refusals, the envelope pass that
// reads the recording into its envelope and the tracker's samples
// (recording.h has the geometry), the tracking steps of a fresh import, and
// the re-open from a project file.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "project/envelope_fill.h"
#include "project/moved_recording.h"
#include "project/pcm_bytes.h"
#include "project/recording.h"
#include "project/recording_reader.h"
#include "project/recording_source.h"
#include "project/recording_stream.h"
#include "project/tracker_notice.h"
#include "project/voice_project.h"
#include "project/wave_layout.h"

namespace talvoro {
namespace {

constexpr int maxPathBytes = wavePathBytes - 1;
constexpr std::int64_t largestDataBytes = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t readBlockBytes = 1 << 16;
// A chunk of the envelope pass over the pool: small, as every thread of an
// import holds one while it also tracks.
constexpr std::int32_t fillChunkBytes = 1 << 14;

// A notice about the recording at `path`.
Notice aboutRecording(MessageKind kind, const std::string& path, CaptionKind caption,
                      Owner owner = Owner::none, std::vector<double> numbers = {}) {
  return {kind, caption, owner, {path, 0, {}, std::move(numbers)}};
}

// A notice about an opened recording, captioned by what it is.
Notice aboutOpened(MessageKind kind, const std::string& path, const RecordingFormat& format,
                   std::vector<double> numbers = {}) {
  Notice notice =
      aboutRecording(kind, path, CaptionKind::recording, Owner::none, std::move(numbers));
  notice.values.recordingKind = format.kind;
  return notice;
}

// A path with no recording to open: not there, or not a regular file, or
// refused by the system, each named.
Notice notOpened(MessageKind kind, const std::string& path, int error, CaptionKind caption,
                 Owner owner) {
  return {kind, caption, owner, {path, error, {}, {}}};
}

// The project holds the recording's PCM size in 32 bits: 2 GiB of 8- or
// 16-bit frames (about 3 h 22 min of 44.1 kHz stereo).
std::vector<double> hoursHeldAndLong(const RecordingFormat& format) {
  const double byteRate = static_cast<double>(format.sampleRate) * pcmLayout(format).blockAlign;
  const double heldHours = static_cast<double>(largestDataBytes) / byteRate / 3600.0;
  const double fileHours = static_cast<double>(format.dataBytes) / byteRate / 3600.0;
  return {heldHours, fileHours};
}

}  // namespace

namespace {

// The recording at `path` taken into the project, with `stream` reading it,
// or the message that says why not.
Outcome acceptRecording(VoiceProject& p, RecordingOpening opening, const std::string& path,
                        std::optional<RecordingStream>& stream) {
  auto refuse = [&path](MessageKind kind, std::vector<double> numbers = {}) {
    return Outcome::refused(
        aboutRecording(kind, path, CaptionKind::recording, Owner::none, std::move(numbers)));
  };
  switch (opening.fault) {
    case RecordingOpening::Fault::none:
      break;
    case RecordingOpening::Fault::notFound:
      return Outcome::refused(notOpened(MessageKind::recordingNotOpened, path, opening.error,
                                        CaptionKind::recording, Owner::none));
    case RecordingOpening::Fault::notAudio:
      return refuse(MessageKind::recordingNotAudio);
    case RecordingOpening::Fault::unreadable: {
      Notice unreadable =
          aboutRecording(MessageKind::recordingUnreadable, path, CaptionKind::recording);
      unreadable.values.reason = opening.reason;
      return Outcome::refused(std::move(unreadable));
    }
  }
  const RecordingFormat& format = opening.reader->format();
  // Once it has opened, its refusals name what it is ("WAVE", "FLAC", ...).
  const auto refuseOpened = [&path, &format](MessageKind kind, std::vector<double> numbers) {
    return Outcome::refused(aboutOpened(kind, path, format, std::move(numbers)));
  };
  switch (layoutFault(format)) {
    case LayoutFault::none:
      break;
    case LayoutFault::channels:
      return refuseOpened(MessageKind::recordingChannelCount,
                          {static_cast<double>(format.channels)});
    case LayoutFault::sampleRate:
      return refuseOpened(MessageKind::recordingSampleRate,
                          {static_cast<double>(format.sampleRate)});
  }
  // Read whole or not at all: a longer recording is never cut.
  if (format.dataBytes > largestDataBytes) {
    return refuseOpened(MessageKind::recordingTooLong, hoursHeldAndLong(format));
  }
  if (!p.recording().takeLayout(format)) return Outcome::failure();
  stream.emplace(std::move(opening.reader));
  return Outcome::success();
}

// Reads `length` data bytes from byte `from` into `buffer`: the bytes got,
// the rest of the buffer silence.
using ColumnBytesReader =
    std::function<std::int32_t(std::int64_t from, std::uint8_t* buffer, std::int32_t length)>;

// The envelope pass over the columns [first, end), read in runs of whole
// columns (as many as `buffer` holds) and scanned in order. A read that
// comes up short ends the pass after the column it stopped in, whose missing
// bytes are silence, exactly as reading column by column would. Returns the
// data end that short read found, or -1 when every read was whole.
std::int64_t scanColumnRuns(Recording& recording, const ColumnBytesReader& read, std::int32_t first,
                            std::int32_t end, std::vector<std::uint8_t>& buffer) {
  const std::int32_t columnBytes = recording.bytesPerColumn();
  const auto columnsPerRead = static_cast<std::int32_t>(buffer.size()) / columnBytes;
  for (std::int32_t column = first; column < end;) {
    const std::int32_t run = std::min(columnsPerRead, end - column);
    const std::int64_t from = static_cast<std::int64_t>(column) * columnBytes;
    const std::int32_t length = run * columnBytes;
    const std::int32_t got = read(from, buffer.data(), length);
    if (got >= length) {
      recording.scanColumns(buffer.data(), column, column + run);
      column += run;
      continue;
    }
    recording.scanColumns(buffer.data(), column, column + std::min(run, got / columnBytes + 1));
    return from + got;
  }
  return -1;
}

// The envelope pass: geometry, the envelope rows, the tracker's samples, one
// read of the recording block by block. A plain PCM recording is read over
// the worker pool (envelope_fill.h), with `alongside` running over its signal
// while it fills.
Outcome buildEnvelope(VoiceProject& p, const RecordingSource& source, RecordingStream& stream,
                      EnvelopeAlongside* alongside) {
  const RecordingFormat& format = stream.reader().format();
  auto refuse = [&p, &format](MessageKind kind) {
    return Outcome::refused(aboutOpened(kind, p.recording().path(), format));
  };

  Recording& recording = p.recording();
  switch (recording.layOutEnvelope()) {
    case EnvelopeFault::none:
      break;
    case EnvelopeFault::tooShort:
      return refuse(MessageKind::recordingTooShort);
    case EnvelopeFault::noMemory:
      return refuse(MessageKind::recordingNoMemory);
  }
  const std::int32_t columnCount = recording.columnCount();
  const std::int32_t columnBytes = recording.bytesPerColumn();
  // The block buffer holds whole columns, about 64 KiB of them.
  const std::int32_t columnsPerRead = std::max(readBlockBytes / columnBytes, 1);
  std::vector<std::uint8_t> block;
  try {
    block.resize(static_cast<std::size_t>(columnsPerRead) * columnBytes);
  } catch (const std::bad_alloc&) {
    return refuse(MessageKind::recordingNoMemory);
  }
  stream.startAt(0, recording.dataBytes());

  WorkerPool* pool = p.workerPool();
  if (pool != nullptr && pool->threads() > 1 && stream.reader().format().plainPcm) {
    EnvelopeFill fill(recording, source, stream.reader().format().frames, fillLanes(pool),
                      std::max(fillChunkBytes / columnBytes, 1));
    if (fill.chunkCount() > 1) {
      if (alongside != nullptr) alongside->work(fill);
      const bool filled = fill.finish(pool);
      if (alongside != nullptr) alongside->kept = filled;
      // A failed pass is read again in order, which writes every column.
      if (filled) return Outcome::success();
    }
  }
  const ColumnBytesReader read = [&stream](std::int64_t, std::uint8_t* buffer,
                                           std::int32_t length) {
    const std::int32_t before = stream.position();
    stream.readData(buffer, length);
    return stream.position() - before;
  };
  // Reading in order may stop early: the columns after the one it stopped in
  // are silence. Only they are cleared; the scan wrote every other sample.
  const std::int64_t dataEnd = scanColumnRuns(recording, read, 0, columnCount, block);
  if (dataEnd >= 0) {
    recording.silenceFrom(static_cast<std::int32_t>(dataEnd / recording.bytesPerColumn()) + 1);
  }
  return Outcome::success();
}

// The envelope pass over what the recording holds. A file that stops
// decoding before the end it declares is measured again by what decoded, so
// that the envelope, the time axis and playback all end where the audio does;
// the outcome, done, says how much could be read.
Outcome buildWholeEnvelope(VoiceProject& p, const RecordingSource& source, RecordingStream& stream,
                           EnvelopeAlongside* alongside = nullptr) {
  const std::string& path = source.name();
  const RecordingFormat& format = stream.reader().format();
  const WaveFormat& layout = p.recording().format();
  const double rate = layout.sampleRate;
  const double declaredSeconds =
      (static_cast<double>(format.dataBytes + format.missingBytes) / layout.blockAlign) / rate;
  if (Outcome envelope = buildEnvelope(p, source, stream, alongside); !envelope) return envelope;
  const bool stopped = stream.reader().decodeStopped();
  // Counted over the first pass: a second one reads the same samples again.
  const std::int64_t nonFinite = stream.reader().nonFiniteSamples();
  if (stopped) {
    p.recording().setDataBytes(static_cast<std::int32_t>(format.dataBytes));
    if (alongside != nullptr) alongside->kept = false;
    if (Outcome envelope = buildEnvelope(p, source, stream, nullptr); !envelope) return envelope;
  }
  Outcome read = Outcome::success();
  if (stopped || format.missingBytes > 0) {
    const double readSeconds = static_cast<double>(format.frames) / rate;
    read.notice =
        aboutOpened(MessageKind::recordingEndsEarly, path, format, {readSeconds, declaredSeconds});
  }
  if (nonFinite > 0) {
    read.warnings.push_back(aboutOpened(MessageKind::recordingNonFiniteSamples, path, format,
                                        {static_cast<double>(nonFinite)}));
  }
  return read;
}

}  // namespace

OpenOutcome VoiceProject::importWave(const std::string& path, ProgressListener* progress) {
  return importWave(RecordingSource::file(path), progress);
}

Outcome VoiceProject::readRecording(const RecordingSource& source) {
  return readRecording(source, nullptr);
}

Outcome VoiceProject::readRecording(const RecordingSource& source, EnvelopeAlongside* alongside) {
  const std::string& path = source.name();
  recording_.forgetLayout();
  if (!recording_.setPath(path)) {
    return {Outcome::refused(
        aboutRecording(MessageKind::recordingPathTooLong, path, CaptionKind::recording))};
  }
  RecordingOpening opening = source.open();
  if (opening.fault == RecordingOpening::Fault::notFound) {
    return {Outcome::refused(notOpened(MessageKind::recordingNotOpened, path, opening.error,
                                       CaptionKind::recordingOpen, Owner::none))};
  }
  std::optional<RecordingStream> stream;
  if (Outcome accepted = acceptRecording(*this, std::move(opening), path, stream); !accepted) {
    return accepted;
  }
  // Done, with the note of a recording that ends early when it does. The
  // reader is let go once the envelope pass has read the recording.
  return buildWholeEnvelope(*this, source, *stream, alongside);
}

OpenOutcome VoiceProject::importWave(const RecordingSource& source, ProgressListener* progress) {
  // Over a pool the tracker runs while the envelope pass reads the
  // recording, each block as soon as its samples are in; when the pass has to
  // read again, so does the tracker.
  auto fresh = std::make_unique<PitchTracker>();
  Outcome tracked;
  EnvelopeAlongside alongside{[&](SignalFill& fill) {
    tracked = runTrackerWithNotice(*fresh, recording_.signal(), progress, workerPool_, &fill);
  }};
  Outcome envelope = readRecording(source, &alongside);
  if (!envelope) return {std::move(envelope)};

  // The tracking steps. The run's messages come before the note of a
  // recording that ends early, which is told whether the run succeeded or not.
  if (!alongside.kept) {
    tracked = runTrackerWithNotice(*fresh, recording_.signal(), progress, workerPool_);
  }
  tracked.notice = std::move(envelope.notice);
  for (Notice& warning : envelope.warnings) tracked.warnings.push_back(std::move(warning));
  if (!tracked) return {std::move(tracked)};
  const F0Limits limits{fresh->params.f0FloorHz, fresh->params.f0CeilingHz};
  tracks_.takeRun(std::move(fresh));
  computeVolume();
  return {std::move(tracked), limits};
}

Notice movedRecordingQuestion(const std::string& path, int error) {
  return notOpened(MessageKind::recordingNotOpenedLookFor, path, error, CaptionKind::program,
                   Owner::mainWindow);
}

std::optional<Outcome> VoiceProject::openStoredRecording(std::int32_t expectedDataBytes,
                                                         Notice& question) {
  recording_.forgetLayout();
  const RecordingSource source = RecordingSource::file(recording_.path());
  RecordingOpening opening = source.open();
  if (opening.fault == RecordingOpening::Fault::notFound) {
    question = movedRecordingQuestion(source.name(), opening.error);
    return std::nullopt;
  }
  return takeProjectRecording(std::move(opening), source, expectedDataBytes);
}

Outcome VoiceProject::reopenWave(const std::string& path) {
  return reopenWave(path, projectDataBytes_);
}

Outcome VoiceProject::reopenWave(const std::string& path, std::int32_t expectedDataBytes) {
  recording_.forgetLayout();
  if (path.size() > static_cast<std::size_t>(maxPathBytes)) {
    return Outcome::refused(
        aboutRecording(MessageKind::recordingPathTooLong, path, CaptionKind::recording));
  }
  const RecordingSource source = RecordingSource::file(path);
  RecordingOpening opening = source.open();
  if (opening.fault == RecordingOpening::Fault::notFound) {
    return Outcome::refused(notOpened(MessageKind::recordingNotOpened, path, opening.error,
                                      CaptionKind::program, Owner::mainWindow));
  }
  // The stored field stays as the project file had it when it names this path.
  if (path != recording_.path()) recording_.setPath(path);
  return takeProjectRecording(std::move(opening), source, expectedDataBytes);
}

Outcome VoiceProject::takeProjectRecording(RecordingOpening opening, const RecordingSource& source,
                                           std::int32_t expectedDataBytes) {
  const std::string& path = source.name();
  const auto refuseSize = [&path] {
    return Outcome::refused(aboutRecording(MessageKind::recordingDiffersFromProject, path,
                                           CaptionKind::program, Owner::mainWindow));
  };
  std::optional<RecordingStream> stream;
  if (Outcome accepted = acceptRecording(*this, std::move(opening), path, stream); !accepted) {
    return accepted;
  }
  // A decoded recording is measured again by the envelope pass when it ends
  // early: its size may still come down to the project's there.
  const bool measuredByDecoding = !stream->reader().format().plainPcm;
  const std::int32_t dataBytes = recording_.dataBytes();
  if (dataBytes < expectedDataBytes || (dataBytes > expectedDataBytes && !measuredByDecoding)) {
    return refuseSize();
  }
  // Done, with the note of a recording that ends early when it does.
  Outcome envelope = buildWholeEnvelope(*this, source, *stream);
  if (!envelope) return envelope;
  if (recording_.dataBytes() != expectedDataBytes) return refuseSize();
  return envelope;
}

}  // namespace talvoro
