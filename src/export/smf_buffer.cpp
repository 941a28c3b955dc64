#include "export/smf_buffer.h"

#include <algorithm>

namespace talvoro {

SmfBuffer::SmfBuffer() : bytes_(smfsize, 0) {}

Notice SmfBuffer::overflowNotice() {
  return {MessageKind::smfBufferFull, CaptionKind::program, Owner::mainWindow, {}};
}

bool SmfBuffer::hasRoom(std::size_t count) {
  // Without this a small piece could still fit after a larger one was refused, leaving a hole in
  // the output.
  if (overflowed_) return false;
  if (length_ + count <= bytes_.size()) return true;
  overflowed_ = true;
  return false;
}

bool SmfBuffer::putBytes(std::span<const std::uint8_t> bytes) {
  if (!hasRoom(bytes.size())) return false;
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(length_));
  length_ += bytes.size();
  return true;
}

bool SmfBuffer::putByte(std::uint8_t byte) { return putBytes(std::span(&byte, 1)); }

bool SmfBuffer::putLine(std::string_view text) {
  // Text and line feed are checked as one piece, so a line is never stored without its end.
  if (!hasRoom(text.size() + 1)) return false;
  auto out = bytes_.begin() + static_cast<std::ptrdiff_t>(length_);
  out = std::copy(text.begin(), text.end(), out);
  *out = 0x0A;
  length_ += text.size() + 1;
  return true;
}

bool SmfBuffer::putVarLen(std::uint32_t value) {
  const VarLenBytes encoded = encodeVarLen(value);
  return putBytes(std::span(encoded.bytes, encoded.count));
}

std::span<const std::uint8_t> SmfBuffer::bytes() const { return std::span(bytes_.data(), length_); }

VarLenBytes encodeVarLen(std::uint32_t value) {
  VarLenBytes out{};
  // Groups from the least significant up, then reversed.
  std::uint8_t groups[5];
  std::size_t count = 0;
  // The body runs at least once, so 0 still yields one group. 480 gives the groups 0x60 and 0x03,
  // written as 0x83 0x60; 32 bits need at most five groups.
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t group = groups[count - 1 - i];
    out.bytes[i] = (i + 1 < count) ? static_cast<std::uint8_t>(group | 0x80) : group;
  }
  out.count = count;
  return out;
}

}  // namespace talvoro
