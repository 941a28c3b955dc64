// Glyphs painted straight into surface pixels: colour, placement inside the
// cell, clipping, and the surfaces' zero top byte.
#include "qtsupport/qt_text_renderer.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QList>
#include <QStringList>

namespace talvoro {
namespace {

constexpr std::uint32_t white = rgb(255, 255, 255);
constexpr std::uint32_t red = rgb(255, 0, 0);

// Bounding box of the painted pixels. The extremes start inverted so that the first pixel sets all
// four sides; while count is 0 the box means nothing.
struct Ink {
  int count = 0;
  int left = 1 << 30;
  int top = 1 << 30;
  int right = -1;
  int bottom = -1;
  bool fullColour = false;
  bool topByteClear = true;
};

// Whatever differs from the background counts as ink, including antialiased blends, while
// fullColour needs one exact match. The top byte is tested before background pixels are skipped,
// so the whole surface is covered.
Ink inkOf(const Surface& s, std::uint32_t background, std::uint32_t colour) {
  Ink ink;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const std::uint32_t value = s.pixel(x, y);
      if ((value >> 24) != 0) ink.topByteClear = false;
      if (value == background) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
      if (value == colour) ink.fullColour = true;
    }
  }
  return ink;
}

TEST(QtTextRenderer, ChoosesAFontThatCoversJapanese) {
  QtTextRenderer renderer;
  ASSERT_FALSE(renderer.family().isEmpty());
  const QStringList families = QFontDatabase::families();
  // The exact name is checked only where Noto Sans CJK JP is installed and 標準ゴシック is not; the
  // coverage check below applies everywhere.
  if (families.contains(QStringLiteral("Noto Sans CJK JP")) &&
      !families.contains(QString::fromUtf8("標準ゴシック"))) {
    EXPECT_EQ(renderer.family(), QStringLiteral("Noto Sans CJK JP"));
  }
  EXPECT_TRUE(QFontDatabase::writingSystems(renderer.family()).contains(QFontDatabase::Japanese))
      << renderer.family().toStdString();
}

TEST(QtTextRenderer, PaintsInTheColourInsideTheCell) {
  QtTextRenderer renderer;
  struct Case {
    const char* text;
    int cellHeight;
  };
  for (const Case& c :
       {Case{"音波", 24}, Case{"あ", 10}, Case{"  1.000", 10}, Case{"発音", 14}, Case{"量", 22}}) {
    // Large enough that the tallest cell, rows 5 to 28, ends well above the bottom edge, so
    // overshoot is measured and not clipped away.
    Surface s(80, 40);
    s.fill(white);
    renderer.drawText(s, c.text, c.cellHeight, 6, 5, red);
    const Ink ink = inkOf(s, white, red);
    ASSERT_GT(ink.count, 0) << c.text;
    EXPECT_TRUE(ink.fullColour) << c.text;
    EXPECT_TRUE(ink.topByteClear) << c.text;
    // Ink within the cell (rows 5 .. 4 + height), give or take a pixel or
    // two of antialiasing and glyph overshoot.
    EXPECT_GE(ink.left, 5) << c.text;
    EXPECT_GE(ink.top, 4) << c.text;
    EXPECT_LE(ink.bottom, 6 + c.cellHeight) << c.text;
    // Guards against a font far too small for its cell: a height of 24 needs ink across at least
    // 12 rows.
    EXPECT_GE(ink.bottom - ink.top + 1, c.cellHeight / 2) << c.text;
  }
}

TEST(QtTextRenderer, TallerCellsGiveTallerGlyphs) {
  QtTextRenderer renderer;
  int previous = 0;
  for (int height : {10, 14, 22, 24}) {
    Surface s(80, 40);
    s.fill(white);
    renderer.drawText(s, "音", height, 2, 2, red);
    const Ink ink = inkOf(s, white, red);
    // Strict growth is required, even from 22 to 24. With previous starting at 0, the first glyph
    // must span at least two rows.
    EXPECT_GT(ink.bottom - ink.top, previous) << height;
    previous = ink.bottom - ink.top;
  }
}

TEST(QtTextRenderer, ClipsAtTheSurfaceEdges) {
  QtTextRenderer renderer;
  Surface s(20, 8);
  s.fill(white);
  // The cell covers rows -10 to 13 of an 8-row surface, so it is cut at the left, top and bottom;
  // the next call runs off the bottom from inside.
  renderer.drawText(s, "音波音波音波", 24, -15, -10, red);
  renderer.drawText(s, "F0(Hz)", 24, 12, 3, red);
  const Ink ink = inkOf(s, white, red);
  EXPECT_GT(ink.count, 0);
  EXPECT_TRUE(ink.topByteClear);

  Surface untouched(20, 8);
  untouched.fill(white);
  // Empty text and a position wholly outside must both leave every pixel alone.
  renderer.drawText(untouched, "", 10, 0, 0, red);
  renderer.drawText(untouched, "音", 10, 500, 500, red);
  EXPECT_EQ(inkOf(untouched, white, red).count, 0);
}

}  // namespace
}  // namespace talvoro
