#include "project/recording_source.h"

#include <utility>

namespace talvoro {

RecordingSource RecordingSource::file(std::string path) { return {std::move(path), {}, false}; }

RecordingSource RecordingSource::inMemory(std::span<const std::uint8_t> bytes, std::string name) {
  return {std::move(name), bytes, true};
}

RecordingOpening RecordingSource::open() const {
  return inMemory_ ? RecordingReader::open(bytes_) : RecordingReader::open(name_);
}

}  // namespace talvoro
