#pragma once
// An off-screen 32-bit RGB pixel buffer (0x00RRGGBB, row-major) and the
// drawing operations the views need.

#include <cstdint>
#include <vector>

namespace talvoro {

constexpr std::uint32_t rgb(int r, int g, int b) {
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}

class Surface {
 public:
  Surface() = default;
  Surface(int widthPixels, int heightPixels)
      : width(widthPixels),
        height(heightPixels),
        pixels(static_cast<std::size_t>(widthPixels) * heightPixels, 0) {}

  std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

}  // namespace talvoro
