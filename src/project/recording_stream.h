#pragma once
// The streaming reader: a recording's PCM bytes handed out in order from a
// start byte up to a byte limit, silence after it. The envelope pass of an
// import and every playback read the recording through a stream of their own,
// each on its own reader of the file.
//
// Thread affinity: one thread at a time (the playback worker while it plays).

#include <cstdint>
#include <memory>

#include "platform/sound_device.h"
#include "project/pcm_bytes.h"
#include "project/recording_reader.h"

namespace talvoro {

class RecordingStream {
 public:
  // Reads `reader`'s recording in its PCM layout (pcmLayout); the reader must
  // have passed layoutFault.
  explicit RecordingStream(std::unique_ptr<RecordingReader> reader);

  const RecordingReader& reader() const { return *reader_; }
  // The recording's PCM layout as the reader's samples give it.
  const WaveFormat& layout() const { return layout_; }

  // From now on hands out the data bytes from `dataByte` on, at most
  // `limitBytes` of them; the count of short reads starts again at 0.
  void startAt(std::int32_t dataByte, std::int32_t limitBytes);

  // The next `lengthBytes` bytes into `buffer`, silence (0, or 128 for 8-bit
  // samples) after the limit or the recording's end. False when it came up
  // short.
  bool readData(std::uint8_t* buffer, std::int32_t lengthBytes);
  // readData into one region and then, when there is one (buffer2 not null),
  // the second; stops after the first short region and counts it.
  bool readBlocks(std::uint8_t* buffer1, std::int32_t length1, std::uint8_t* buffer2,
                  std::int32_t length2);

  // Bytes handed out since the start, silence not counted.
  std::int32_t position() const { return position_; }
  // readBlocks calls that came up short since the start.
  std::int32_t shortReads() const { return shortReads_; }

 private:
  std::unique_ptr<RecordingReader> reader_;
  WaveFormat layout_;
  std::int32_t start_ = 0;
  std::int32_t position_ = 0;
  std::int32_t limit_ = 0;
  std::int32_t shortReads_ = 0;
  PcmScratch scratch_;
};

}  // namespace talvoro
