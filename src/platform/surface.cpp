#include "platform/surface.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace talvoro {

namespace {

// Products of two full-range coordinate differences need more than 64 bits.
__extension__ typedef __int128 Wide;

std::int64_t magnitude(std::int64_t value) { return value < 0 ? -value : value; }
std::int64_t signOf(std::int64_t value) { return value < 0 ? -1 : 1; }

// A line walked one pixel per step along its major axis (the longer one, x
// when both are as long): the minor coordinate of step i is the start's plus
// round(i * minorLength / majorLength), halves rounded up.
struct LineWalk {
  bool xMajor;
  std::int64_t majorStart;
  std::int64_t minorStart;
  std::int64_t majorLength;
  std::int64_t minorLength;
  std::int64_t majorSign;
  std::int64_t minorSign;
};

LineWalk lineWalk(std::int64_t x0, std::int64_t y0, std::int64_t dx, std::int64_t dy) {
  const bool xMajor = magnitude(dx) >= magnitude(dy);
  const std::int64_t majorDelta = xMajor ? dx : dy;
  const std::int64_t minorDelta = xMajor ? dy : dx;
  return {xMajor,
          xMajor ? x0 : y0,
          xMajor ? y0 : x0,
          magnitude(majorDelta),
          magnitude(minorDelta),
          signOf(majorDelta),
          signOf(minorDelta)};
}

// The first and last step of `walk` whose major coordinate lies in
// 0 .. majorLimit - 1, the end point left out; the first is past the last
// when none does.
std::pair<std::int64_t, std::int64_t> stepsOnSurface(const LineWalk& walk,
                                                     std::int64_t majorLimit) {
  std::int64_t firstStep = 0;
  std::int64_t lastStep = walk.majorLength - 1;
  if (walk.majorSign > 0) {
    firstStep = std::max(firstStep, -walk.majorStart);
    lastStep = std::min(lastStep, majorLimit - 1 - walk.majorStart);
  } else {
    firstStep = std::max(firstStep, walk.majorStart - (majorLimit - 1));
    lastStep = std::min(lastStep, walk.majorStart);
  }
  return {firstStep, lastStep};
}

}  // namespace

void Surface::fill(std::uint32_t colour) { std::fill(pixels.begin(), pixels.end(), colour); }

void Surface::fillArea(int left, int top, int right, int bottom, std::uint32_t colour) {
  const int x0 = std::max(left, 0);
  const int x1 = std::min(right, width);
  const int y0 = std::max(top, 0);
  const int y1 = std::min(bottom, height);
  // Clamping can turn an area that lies wholly outside into a reversed range, which std::fill must
  // not be given.
  if (x0 >= x1 || y0 >= y1) return;
  for (int y = y0; y < y1; ++y) {
    auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
    std::fill(row + x0, row + x1, colour);
  }
}

void Surface::rectangle(int left, int top, int right, int bottom, std::uint32_t penColour,
                        std::uint32_t fillColour) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // From here left < right and top < bottom, so the +1 and -1 steps below cannot overflow.
  if (right == left || bottom == top) return;
  // Outline: first and last row, first and last column of the covered area.
  fillArea(left, top, right, top + 1, penColour);
  fillArea(left, bottom - 1, right, bottom, penColour);
  fillArea(left, top, left + 1, bottom, penColour);
  fillArea(right - 1, top, right, bottom, penColour);
  // With a width or height of 2 or less the outline covers everything: columns 0..2 hold only 0
  // and 1, both in the pen colour.
  if (right - left > 2 && bottom - top > 2) {
    fillArea(left + 1, top + 1, right - 1, bottom - 1, fillColour);
  }
}

void Surface::moveTo(int x, int y) {
  currentX = x;
  currentY = y;
}

void Surface::lineTo(int x, int y, std::uint32_t colour) {
  const std::int64_t x0 = currentX;
  const std::int64_t y0 = currentY;
  currentX = x;
  currentY = y;

  const LineWalk walk =
      lineWalk(x0, y0, static_cast<std::int64_t>(x) - x0, static_cast<std::int64_t>(y) - y0);
  if (walk.majorLength == 0) return;
  const std::int64_t majorLimit = walk.xMajor ? width : height;
  const std::int64_t minorLimit = walk.xMajor ? height : width;
  const auto [firstStep, lastStep] = stepsOnSurface(walk, majorLimit);
  if (firstStep > lastStep) return;

  const std::int64_t denominator = 2 * walk.majorLength;
  const Wide numerator =
      static_cast<Wide>(2) * firstStep * walk.minorLength + static_cast<Wide>(walk.majorLength);
  std::int64_t minorOffset = static_cast<std::int64_t>(numerator / denominator);
  std::int64_t remainder = static_cast<std::int64_t>(numerator % denominator);
  for (std::int64_t step = firstStep; step <= lastStep; ++step) {
    const std::int64_t major = walk.majorStart + walk.majorSign * step;
    const std::int64_t minor = walk.minorStart + walk.minorSign * minorOffset;
    if (minor >= 0 && minor < minorLimit) {
      const std::int64_t px = walk.xMajor ? major : minor;
      const std::int64_t py = walk.xMajor ? minor : major;
      pixels[static_cast<std::size_t>(py * width + px)] = colour;
    }
    remainder += 2 * walk.minorLength;
    if (remainder >= denominator) {
      remainder -= denominator;
      ++minorOffset;
    }
  }
}

template <typename Combine>
void Surface::blockTransfer(int destX, int destY, int blockWidth, int blockHeight,
                            const Surface& source, int sourceX, int sourceY, Combine combine) {
  // Offsets inside the block that land on both surfaces.
  const std::int64_t i0 = std::max<std::int64_t>(
      {0, -static_cast<std::int64_t>(destX), -static_cast<std::int64_t>(sourceX)});
  // With destX = -2, sourceX = 0 and a block and source 5 wide, i runs over 2..4 and lands on
  // columns 0..2 of a surface at least 3 wide.
  const std::int64_t i1 =
      std::min<std::int64_t>({blockWidth, static_cast<std::int64_t>(width) - destX,
                              static_cast<std::int64_t>(source.width) - sourceX});
  const std::int64_t j0 = std::max<std::int64_t>(
      {0, -static_cast<std::int64_t>(destY), -static_cast<std::int64_t>(sourceY)});
  const std::int64_t j1 =
      std::min<std::int64_t>({blockHeight, static_cast<std::int64_t>(height) - destY,
                              static_cast<std::int64_t>(source.height) - sourceY});
  if (i0 >= i1 || j0 >= j1) return;
  for (std::int64_t j = j0; j < j1; ++j) {
    // May be negative when destX is; adding i >= i0 brings the index back onto the row.
    const std::int64_t toRow = (destY + j) * width + destX;
    const std::int64_t fromRow = (sourceY + j) * source.width + sourceX;
    for (std::int64_t i = i0; i < i1; ++i) {
      std::uint32_t& to = pixels[static_cast<std::size_t>(toRow + i)];
      to = combine(to, source.pixels[static_cast<std::size_t>(fromRow + i)]);
    }
  }
}

void Surface::copyFrom(int destX, int destY, int blockWidth, int blockHeight, const Surface& source,
                       int sourceX, int sourceY) {
  blockTransfer(destX, destY, blockWidth, blockHeight, source, sourceX, sourceY,
                [](std::uint32_t, std::uint32_t from) { return from; });
}

void Surface::andFrom(int destX, int destY, int blockWidth, int blockHeight, const Surface& source,
                      int sourceX, int sourceY) {
  // A source pixel of 0x00FFFFFF keeps the colour beneath it, and 0 turns it black.
  blockTransfer(destX, destY, blockWidth, blockHeight, source, sourceX, sourceY,
                [](std::uint32_t to, std::uint32_t from) { return to & from; });
}

}  // namespace talvoro
