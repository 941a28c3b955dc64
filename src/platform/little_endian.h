#pragma once
// Little-endian fields of the file formats the system reads and writes (WAV,
// the project file): reading from and appending to byte buffers.

#include <bit>
#include <cstdint>
#include <vector>

namespace talvoro::le {

inline std::uint16_t get16(const std::uint8_t* in) {
  return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}
inline std::uint32_t get32(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
         (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}
inline std::int32_t getInt32(const std::uint8_t* in) {
  return static_cast<std::int32_t>(get32(in));
}
inline float getFloat(const std::uint8_t* in) { return std::bit_cast<float>(get32(in)); }

inline void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
inline void putInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  put32(out, static_cast<std::uint32_t>(value));
}
inline void putFloat(std::vector<std::uint8_t>& out, float value) {
  put32(out, std::bit_cast<std::uint32_t>(value));
}

}  // namespace talvoro::le
