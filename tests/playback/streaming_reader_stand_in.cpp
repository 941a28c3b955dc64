// Temporary: the streaming reader as the WAV import defines it, so that the
// playback tests link before the import lands. Removed once it has.

#include <unistd.h>

#include <cstring>

#include "project/voice_project.h"

namespace talvoro {

// Finds a WAV file's sample data, then streams it in blocks and pads a short block with silence.
// findDataChunk scans parseFile byte by byte for "data", takes the little-endian size after it and
// sets readPos to 0. readBlocks then fills one or two buffers through readData, which reads from
// readHandle and advances readPos towards readLimit.
bool VoiceProject::findDataChunk() {
  std::uint8_t window[4] = {};
  int filled = 0;
  for (;;) {
    const int c = std::fgetc(parseFile);
    if (c == EOF) return false;
    if (filled < 4) {
      window[filled++] = static_cast<std::uint8_t>(c);
    } else {
      std::memmove(window, window + 1, 3);
      window[3] = static_cast<std::uint8_t>(c);
    }
    if (filled == 4 && std::memcmp(window, "data", 4) == 0) break;
  }
  std::uint8_t size[4];
  if (std::fread(size, 1, 4, parseFile) != 4) return false;
  dataBytes = static_cast<std::int32_t>(size[0] | size[1] << 8 | size[2] << 16 |
                                        static_cast<std::uint32_t>(size[3]) << 24);
  readPos = 0;
  dataOffset = static_cast<std::int32_t>(std::ftell(parseFile));
  return true;
}

bool VoiceProject::readData(std::uint8_t* buffer, std::int32_t lengthBytes) {
  // With readPos 900, readLimit 1000 and 300 bytes asked for, n is 100; a readPos beyond the limit
  // would make n negative, hence the clamp to 0.
  std::int32_t n = readPos + lengthBytes < readLimit ? lengthBytes : readLimit - readPos;
  if (n < 0) n = 0;
  std::int32_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(readHandle, buffer + got, static_cast<std::size_t>(n - got));
    if (r <= 0) break;
    got += static_cast<std::int32_t>(r);
  }
  readPos += got;
  if (got >= lengthBytes) return true;
  // Silence is 0 in signed 16-bit samples but 128, the midpoint, in unsigned 8-bit ones.
  if (waveFormat.bitsPerSample == 16) std::memset(buffer + got, 0, lengthBytes - got);
  if (waveFormat.bitsPerSample == 8) std::memset(buffer + got, 128, lengthBytes - got);
  return false;
}

bool VoiceProject::readBlocks(std::uint8_t* buffer1, std::int32_t length1, std::uint8_t* buffer2,
                              std::int32_t length2) {
  // A short first block leaves buffer2 untouched, so one call raises endCount at most once.
  if (!readData(buffer1, length1)) {
    ++endCount;
    return false;
  }
  if (buffer2) {
    if (!readData(buffer2, length2)) {
      ++endCount;
      return false;
    }
  }
  return true;
}

}  // namespace talvoro
