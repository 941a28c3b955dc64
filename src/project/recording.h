#pragma once
// The recording of a document: where it is (its path, kept in the project
// file's fixed field of `wavePathBytes`), the PCM layout and data size its
// reader gives, the display envelope with its column geometry, and the
// decoded samples the tracker reads. The import and the re-open of a project
// (wave_import.cpp) fill it; the views, the exports and playback read it.
//
// Envelope geometry (integers truncate):
//   duration         = dataBytes / avgBytesPerSecond                  (float)
//   deepest          = deepestZoomLevel(duration) (time_axis.h)
//   bytesPerColumn   = ((dataBytes / (754 << deepest)) / blockAlign) * blockAlign
//   columnCount      = dataBytes / bytesPerColumn + 1
//   secondsPerColumn = bytesPerColumn / avgBytesPerSecond             (float)
//   F                = columnCount * bytesPerColumn / blockAlign sample frames
// The signal holds F + 1500 16-bit samples, the tail left silent.
//
// Thread affinity: the user-interface thread (or the one thread of a
// command-line document); the envelope pass writes disjoint columns from the
// worker pool's threads while that thread waits or tracks the blocks already
// written (envelope_fill.h). A playback takes only where
// the recording is and the data size (playback/player.h) and reads it through
// a reader of its own.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pitch/signal_buffer.h"
#include "platform/sound_device.h"
#include "project/recording_reader.h"

namespace talvoro {

inline constexpr int wavePathBytes = 256;

// How one sample frame of the recording's PCM data is laid out.
enum class SampleKind { mono8, mono16, stereo8, stereo16 };

// The display envelope's columns, as the envelope pass measured them.
struct EnvelopeGeometry {
  float durationSeconds = 0;  // of PCM data
  std::int32_t bytesPerColumn = 0;
  std::int32_t columnCount = 0;
  float secondsPerColumn = 0;
  SampleKind sampleKind = SampleKind::mono16;
};

// The columns of `dataBytes` of PCM data in `format`; no columns (a
// bytesPerColumn of 0) when there is not a sample frame for each column of
// the deepest zoom.
EnvelopeGeometry envelopeGeometry(const WaveFormat& format, std::int32_t dataBytes);

// Why the envelope could not be laid out for the recording.
enum class EnvelopeFault {
  none,
  tooShort,  // not one sample frame for each of the deepest zoom's columns
  noMemory,  // the rows or the signal could not be allocated
};

class Recording {
 public:
  // ---- reading -------------------------------------------------------------
  // The path up to its NUL, and the field as a project file stores it.
  std::string path() const;
  const std::array<char, wavePathBytes>& pathField() const { return path_; }
  // The PCM layout as the reader's samples give it, and the bytes of PCM data.
  const WaveFormat& format() const { return format_; }
  std::int32_t dataBytes() const { return dataBytes_; }
  const EnvelopeGeometry& geometry() const { return geometry_; }
  float durationSeconds() const { return geometry_.durationSeconds; }
  std::int32_t bytesPerColumn() const { return geometry_.bytesPerColumn; }
  std::int32_t columnCount() const { return geometry_.columnCount; }
  float secondsPerColumn() const { return geometry_.secondsPerColumn; }
  SampleKind sampleKind() const { return geometry_.sampleKind; }
  // Graph row of each column's maximum (1..65) and minimum (65..130).
  const std::vector<std::uint8_t>& envelopeMaxY() const { return maxY_; }
  const std::vector<std::uint8_t>& envelopeMinY() const { return minY_; }
  // The tracker's input: one channel in the PCM data's integer scale.
  const SignalBuffer& signal() const { return signal_; }

  // ---- where and what ------------------------------------------------------
  // Stores `path`; false, and nothing changed, when it needs more than
  // wavePathBytes - 1 bytes.
  bool setPath(std::string_view path);
  // The field of a project file, which holds its NUL.
  void restorePath(const std::array<char, wavePathBytes>& field) { path_ = field; }
  // The PCM layout (wave_layout.h) and data size of a recording just opened;
  // false, and nothing taken, for more than two channels or a rate beyond
  // 1 MHz.
  bool takeLayout(const RecordingFormat& format);
  // A layout and size given as they are (a generated document).
  void setLayout(const WaveFormat& format, std::int32_t dataBytes) {
    format_ = format;
    dataBytes_ = dataBytes;
  }
  // No layout: before an open, or after one that was refused.
  void forgetLayout() { format_ = WaveFormat{}; }
  // The data size measured by decoding, when the recording ends before the
  // end its header declares.
  void setDataBytes(std::int32_t dataBytes) { dataBytes_ = dataBytes; }

  // ---- the envelope pass -----------------------------------------------------
  // Measures the columns for the layout and data size and allocates the rows
  // (all 0) and the signal (its silent tail set, the rest left for the scan).
  EnvelopeFault layOutEnvelope();
  // Scans columns [first, end) from their PCM bytes, bytesPerColumn each:
  // their rows and their samples (the right channel of a stereo frame).
  // Distinct columns may be scanned on distinct threads at once.
  void scanColumns(const std::uint8_t* bytes, std::int32_t first, std::int32_t end);
  // Columns from `first` on keep no rows and silent samples.
  void silenceFrom(std::int32_t first) { silenceColumns(first, geometry_.columnCount); }
  // Columns [first, end) keep no rows and silent samples.
  void silenceColumns(std::int32_t first, std::int32_t end);

  // ---- replacing -------------------------------------------------------------
  // An envelope built elsewhere (a generated document): its geometry and rows.
  void setEnvelope(const EnvelopeGeometry& geometry, std::vector<std::uint8_t> maxY,
                   std::vector<std::uint8_t> minY);
  // A signal built elsewhere (generated samples).
  void setSignal(SignalBuffer signal) { signal_ = std::move(signal); }
  // Lets go of the envelope and the signal; the path, layout and geometry stay.
  void releaseSamples();

 private:
  std::array<char, wavePathBytes> path_{};
  WaveFormat format_;
  std::int32_t dataBytes_ = 0;
  EnvelopeGeometry geometry_;
  std::vector<std::uint8_t> maxY_;
  std::vector<std::uint8_t> minY_;
  SignalBuffer signal_;
};

}  // namespace talvoro
