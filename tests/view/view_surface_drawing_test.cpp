// The drawing operations of Surface that the views rely on: rectangles with
// exclusive right and bottom edges, lines that leave out their end point, and
// clipped plain and AND copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/surface.h"

namespace talvoro {
namespace {

constexpr std::uint32_t red = rgb(255, 0, 0);
constexpr std::uint32_t green = rgb(0, 255, 0);
constexpr std::uint32_t white = rgb(255, 255, 255);

// The straightforward line: every step of the major axis, each pixel checked
// against the surface. The clipped kernel must agree with it.
void referenceLine(Surface& s, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  const long long dx = x1 - x0;
  const long long dy = y1 - y0;
  const long long adx = dx < 0 ? -dx : dx;
  const long long ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const long long length = xMajor ? adx : ady;
  const long long minor = xMajor ? ady : adx;
  for (long long i = 0; i < length; ++i) {
    const long long offset = (2 * i * minor + length) / (2 * length);
    long long x = 0;
    long long y = 0;
    if (xMajor) {
      x = x0 + (dx < 0 ? -i : i);
      y = y0 + (dy < 0 ? -offset : offset);
    } else {
      y = y0 + (dy < 0 ? -i : i);
      x = x0 + (dx < 0 ? -offset : offset);
    }
    if (x >= 0 && y >= 0 && x < s.width && y < s.height) {
      s.pixels[static_cast<std::size_t>(y * s.width + x)] = colour;
    }
  }
}

TEST(SurfaceDrawing, RectangleOutlinesCoveredAreaAndFillsInside) {
  Surface s(10, 8);
  s.rectangle(2, 1, 7, 5, red, green);  // columns 2..6, rows 1..4
  EXPECT_EQ(s.pixel(2, 1), red);
  EXPECT_EQ(s.pixel(6, 4), red);
  EXPECT_EQ(s.pixel(6, 2), red);
  EXPECT_EQ(s.pixel(3, 2), green);
  EXPECT_EQ(s.pixel(5, 3), green);
  EXPECT_EQ(s.pixel(7, 2), 0u);  // right edge excluded
  EXPECT_EQ(s.pixel(3, 5), 0u);  // bottom edge excluded
  EXPECT_EQ(s.pixel(1, 1), 0u);
}

TEST(SurfaceDrawing, NarrowSwappedAndEmptyRectangles) {
  Surface s(10, 8);
  s.rectangle(4, 1, 5, 6, red, green);  // one column wide: all outline
  for (int y = 1; y < 6; ++y) EXPECT_EQ(s.pixel(4, y), red) << y;
  EXPECT_EQ(s.pixel(5, 3), 0u);

  Surface swapped(10, 8);
  swapped.rectangle(7, 5, 2, 1, red, green);
  Surface ordered(10, 8);
  ordered.rectangle(2, 1, 7, 5, red, green);
  EXPECT_EQ(swapped.pixels, ordered.pixels);

  Surface empty(10, 8);
  empty.rectangle(3, 3, 3, 6, red, green);
  EXPECT_EQ(empty.pixels, Surface(10, 8).pixels);
}

TEST(SurfaceDrawing, RectangleReachingPastEveryEdgeOnlyFillsTheSurface) {
  Surface s(6, 4);
  s.rectangle(-5, -5, 100, 100, red, green);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(s.pixel(x, y), green) << x << "," << y;
  }
}

TEST(SurfaceDrawing, LineLeavesOutEndPointAndMovesCurrentPoint) {
  Surface s(10, 10);
  s.moveTo(1, 2);
  s.lineTo(5, 2, red);
  for (int x = 1; x < 5; ++x) EXPECT_EQ(s.pixel(x, 2), red) << x;
  EXPECT_EQ(s.pixel(5, 2), 0u);
  EXPECT_EQ(s.currentX, 5);
  EXPECT_EQ(s.currentY, 2);
  s.lineTo(5, 6, green);  // continues from the end point, which it now colours
  for (int y = 2; y < 6; ++y) EXPECT_EQ(s.pixel(5, y), green) << y;
  EXPECT_EQ(s.pixel(5, 6), 0u);
  s.lineTo(5, 6, red);  // zero length: nothing
  EXPECT_EQ(s.pixel(5, 6), 0u);
}

TEST(SurfaceDrawing, DiagonalAndSteepLines) {
  Surface s(10, 10);
  s.moveTo(0, 0);
  s.lineTo(4, 4, red);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.pixel(i, i), red) << i;
  EXPECT_EQ(s.pixel(4, 4), 0u);

  Surface steep(10, 10);
  steep.moveTo(2, 8);
  steep.lineTo(3, 0, red);  // one pixel per row, rows 8 down to 1
  int painted = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) painted += steep.pixel(x, y) == red;
  }
  EXPECT_EQ(painted, 8);
  EXPECT_EQ(steep.pixel(3, 0), 0u);
}

TEST(SurfaceDrawing, ClippedLinesAgreeWithTheStraightforwardLine) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> coordinate(-60, 100);
  for (int trial = 0; trial < 2000; ++trial) {
    const int x0 = coordinate(random);
    const int y0 = coordinate(random);
    const int x1 = coordinate(random);
    const int y1 = coordinate(random);
    Surface fast(40, 30);
    fast.moveTo(x0, y0);
    fast.lineTo(x1, y1, red);
    Surface reference(40, 30);
    referenceLine(reference, x0, y0, x1, y1, red);
    ASSERT_EQ(fast.pixels, reference.pixels)
        << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
  }
}

TEST(SurfaceDrawing, LinesFromFarOutsideAreClippedQuickly) {
  Surface s(20, 20);
  s.moveTo(-2000000000, -2000000000);
  s.lineTo(2000000000, 2000000000, red);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s.pixel(i, i), red) << i;
  EXPECT_EQ(s.pixel(1, 0), 0u);
  s.moveTo(5, -2147483647 - 1);
  s.lineTo(5, 2147483647, green);
  for (int y = 0; y < 20; ++y) EXPECT_EQ(s.pixel(5, y), green) << y;
}

TEST(SurfaceDrawing, CopiesAreClippedToBothSurfaces) {
  Surface source(4, 3);
  for (int i = 0; i < 12; ++i) source.pixels[static_cast<std::size_t>(i)] = 100 + i;
  Surface target(5, 5);
  target.fill(white);
  // Block from source (1, 0), 4 x 3, placed at (-1, 3): source column 4 does
  // not exist, target row 5 does not exist, target column -1 is skipped.
  target.copyFrom(-1, 3, 4, 3, source, 1, 0);
  EXPECT_EQ(target.pixel(0, 3), 102u);   // source (2, 0)
  EXPECT_EQ(target.pixel(1, 3), 103u);   // source (3, 0)
  EXPECT_EQ(target.pixel(2, 3), white);  // beyond the source
  EXPECT_EQ(target.pixel(0, 4), 106u);   // source (2, 1)
  EXPECT_EQ(target.pixel(0, 2), white);
  target.copyFrom(-10, -10, 3, 3, source, 0, 0);  // wholly outside: nothing
  target.copyFrom(0, 0, 2, 2, source, -5, 0);     // source rectangle outside
  EXPECT_EQ(target.pixel(0, 0), white);
}

TEST(SurfaceDrawing, AndCopyCombinesColourComponents) {
  Surface tint(3, 3);
  tint.fill(rgb(200, 200, 100));
  Surface target(3, 3);
  target.fill(white);
  target.pixels[4] = rgb(0, 255, 0);
  target.andFrom(1, 0, 5, 5, tint, 0, 0);
  EXPECT_EQ(target.pixel(0, 0), white);
  EXPECT_EQ(target.pixel(1, 0), rgb(200, 200, 100));
  EXPECT_EQ(target.pixel(1, 1), rgb(0, 200, 0));
}

}  // namespace
}  // namespace talvoro
