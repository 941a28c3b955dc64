#pragma once
// An off-screen 32-bit RGB pixel buffer (0x00RRGGBB, row-major) and the
// drawing operations the views need.
//
// Geometry: x runs right, y down, (0, 0) is the top-left pixel. A rectangle
// (left, top)-(right, bottom) covers columns left..right-1 and rows
// top..bottom-1. A line from the current point to (x, y) colours every pixel of
// the segment except (x, y) itself, which becomes the new current point.
// Every operation accepts any coordinates, negative or far outside, and only
// ever writes the pixels that lie on the surface.
//
// Thread affinity: none; a surface is a plain value.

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

  std::uint32_t pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // Sets every pixel to `colour`.
  void fill(std::uint32_t colour);

  // Filled rectangle with a 1-pixel outline: the border pixels of the covered
  // area in `penColour`, the inside in `fillColour`. Swapped corners are put in
  // order first; an empty area draws nothing.
  void rectangle(int left, int top, int right, int bottom, std::uint32_t penColour,
                 std::uint32_t fillColour);

  // Sets the current point without drawing.
  void moveTo(int x, int y);
  // 1-pixel line from the current point to (x, y), end point left out; (x, y)
  // becomes the current point. A line to the current point itself draws nothing.
  void lineTo(int x, int y, std::uint32_t colour);

  // Copies the `width` x `height` block of `source` whose top-left corner is
  // (sourceX, sourceY) to (destX, destY) on this surface. Pixels outside either
  // surface are skipped.
  void copyFrom(int destX, int destY, int blockWidth, int blockHeight, const Surface& source,
                int sourceX, int sourceY);
  // As copyFrom, but each destination pixel becomes the bitwise AND of itself
  // and the source pixel.
  void andFrom(int destX, int destY, int blockWidth, int blockHeight, const Surface& source,
               int sourceX, int sourceY);

  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  // The current point of the line operations.
  int currentX = 0;
  int currentY = 0;

 private:
  // Fills the covered area clipped to the surface.
  void fillArea(int left, int top, int right, int bottom, std::uint32_t colour);
  template <typename Combine>
  void blockTransfer(int destX, int destY, int blockWidth, int blockHeight, const Surface& source,
                     int sourceX, int sourceY, Combine combine);
};

}  // namespace talvoro
