#pragma once
// The export byte buffer: `smfsize` bytes with their append operations. One
// SmfBuffer lives for one export.
//
// A full buffer refuses what does not fit. From the first refusal on every
// append is refused, so the buffer always ends on the last piece that was
// stored whole; the export then warns with overflowNotice().
//
// Thread affinity: the user-interface thread, inside an export command.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/notice.h"

namespace talvoro {

inline constexpr std::int32_t smfsize = 2'097'152;

class SmfBuffer {
 public:
  SmfBuffer();
  SmfBuffer(const SmfBuffer&) = delete;
  SmfBuffer& operator=(const SmfBuffer&) = delete;

  // Each returns true when everything was stored; a refused append stores
  // nothing.
  bool putByte(std::uint8_t byte);
  bool putBytes(std::span<const std::uint8_t> bytes);
  // The text's bytes, then one line feed 0x0A.
  bool putLine(std::string_view text);
  // A MIDI variable-length quantity: 7-bit groups, most significant first,
  // 0x80 on every group but the last; 0 is the single byte 0x00.
  bool putVarLen(std::uint32_t value);

  bool overflowed() const { return overflowed_; }
  // "smfbuf wroted over smfsize!", owned by the main window.
  static Notice overflowNotice();
  std::span<const std::uint8_t> bytes() const;

 private:
  // Room for `count` more bytes; the first lack of room marks the overflow.
  bool hasRoom(std::size_t count);

  std::vector<std::uint8_t> bytes_;  // the whole buffer, zero-filled
  std::size_t length_ = 0;
  bool overflowed_ = false;
};

// The bytes of a variable-length quantity (1 to 5 of them).
struct VarLenBytes {
  std::uint8_t bytes[5];
  std::size_t count;
};
VarLenBytes encodeVarLen(std::uint32_t value);

}  // namespace talvoro
