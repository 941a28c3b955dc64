#pragma once
// Where a recording's bytes are: a file, opened again by its path for every
// reader, or bytes held in memory (a test's or a fuzzer's input), which must
// outlive every reader opened from them. The import's envelope pass opens a
// reader for each of its threads and every playback one of its own, so a
// source is what readers are opened from, not one opened reader.
//
// Thread affinity: a source is a value; readers may be opened from it on any
// thread at once.

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "project/recording_reader.h"

namespace talvoro {

class RecordingSource {
 public:
  // No recording: a reader opened from it finds nothing.
  RecordingSource() = default;
  // The recording at `path`.
  static RecordingSource file(std::string path);
  // The recording held in `bytes`; `name` stands for it where a message or
  // the project names the recording.
  static RecordingSource inMemory(std::span<const std::uint8_t> bytes, std::string name);

  // The path, or the name given to the bytes.
  const std::string& name() const { return name_; }

  // A reader of its own over the recording.
  RecordingOpening open() const;

 private:
  RecordingSource(std::string name, std::span<const std::uint8_t> bytes, bool inMemory)
      : name_(std::move(name)), bytes_(bytes), inMemory_(inMemory) {}

  std::string name_;
  std::span<const std::uint8_t> bytes_;
  bool inMemory_ = false;
};

}  // namespace talvoro
