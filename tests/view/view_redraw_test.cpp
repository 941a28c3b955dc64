// Full redraw of the view surfaces: curves, scrolling past either end, the
// ruler, syllable bars and lyrics, the selection tint and the recorded edges.
#include <gtest/gtest.h>

#include "view/view_layout.h"
#include "view_fixture.h"

namespace talvoro {
namespace {

using testing::ViewFixture;

// Redraws the wave, syllable, ruler, F0 and volume surfaces and checks single pixels, recorded
// label calls and the edges the view remembers. render() refreshes the view before redrawing;
// several tests instead build the pixel caches, set the scroll position and then redraw, because
// the curves are drawn from those caches. Column 0 of a surface is its border, so a curve's view
// pixel p is at surface x p + 1. A selection at -1000 s lies far before the view and tints
// nothing. Tinting ANDs a pixel with the tint, which is how tintedWhite is formed.
constexpr std::uint32_t tintedWhite = view::white & view::selectionTint;
const char kanaA[] = "\x82\xa0";  // "あ" in CP932

// Both row bounds are inclusive. Callers choose ranges that leave out the black borders and the
// waveform's centre line, for example rows 1 to 64 and 66 to 128.
bool columnIsWhite(const Surface& s, int x, int fromRow, int toRow) {
  for (int y = fromRow; y <= toRow; ++y) {
    if (s.pixel(x, y) != view::white) return false;
  }
  return true;
}

int countPixels(const Surface& s, std::uint32_t colour) {
  int count = 0;
  for (std::uint32_t value : s.pixels) count += value == colour;
  return count;
}

TEST(RedrawViews, FullScaleNegativePeakReachesTheBottomBorder) {
  ViewFixture f;
  // Pixel 3 (surface x 4), with a full-scale negative peak.
  setColumnRows(f.project.recording(), 400, 10, 130);
  f.render();
  const Surface& wave = f.view.waveSurface();
  EXPECT_EQ(wave.pixel(4, 10), view::waveformBlue);
  EXPECT_EQ(wave.pixel(4, 100), view::waveformBlue);
  EXPECT_EQ(wave.pixel(4, 129), view::waveformBlue);  // over the bottom border
  EXPECT_EQ(wave.pixel(4, 9), view::white);
  EXPECT_EQ(wave.pixel(4, 65), view::black);  // centre line drawn over it
  EXPECT_EQ(wave.pixel(3, 100), view::white);
  EXPECT_EQ(wave.pixel(0, 40), view::black);
  EXPECT_EQ(wave.pixel(754, 40), view::black);
}

TEST(RedrawViews, NegativeScrollLeavesWhiteSpaceAndCurvesRiseFromTheBottom) {
  ViewFixture f;
  f.project.tracks().setF0(
      std::vector<float>(testing::fixtureFrames, 250.0f));  // axis 200..300: row 51
  f.project.tracks().setVolume(
      std::vector<std::int8_t>(testing::fixtureFrames, 36));  // row 90 - 32 = 58
  fillEnvelope(f.project.recording(), 30, 100);
  view::updateF0Axis(f.project, f.view);
  view::buildPixelCaches(f.project, f.view);
  f.view.setScrollSteps(-4);  // view starts 0.04 s (2 pixels) before the recording
  view::redrawViews(f.project, f.view, -1000, -1000);

  const Surface& wave = f.view.waveSurface();
  const Surface& f0 = f.view.f0Surface();
  const Surface& volume = f.view.volumeSurface();
  for (int x = 1; x <= 2; ++x) {
    EXPECT_TRUE(columnIsWhite(wave, x, 1, 64)) << x;
    EXPECT_TRUE(columnIsWhite(wave, x, 66, 128)) << x;
    EXPECT_TRUE(columnIsWhite(f0, x, 1, 100)) << x;
    EXPECT_TRUE(columnIsWhite(volume, x, 1, 89)) << x;
  }
  EXPECT_EQ(wave.pixel(3, 30), view::waveformBlue);
  // The recording's first pixel: vertical rise from the bottom edge.
  EXPECT_EQ(f0.pixel(3, 101), view::f0Red);
  EXPECT_EQ(f0.pixel(3, 52), view::f0Red);
  EXPECT_EQ(f0.pixel(10, 51), view::f0Red);
  EXPECT_EQ(f0.pixel(10, 52), view::white);
  EXPECT_EQ(volume.pixel(3, 90), view::volumeGreen);
  EXPECT_EQ(volume.pixel(3, 59), view::volumeGreen);
  EXPECT_EQ(volume.pixel(10, 58), view::volumeGreen);
}

TEST(RedrawViews, BeyondTheEndTheViewsStayWhite) {
  ViewFixture f;
  f.project.tracks().setF0(std::vector<float>(testing::fixtureFrames, 250.0f));
  f.project.tracks().setVolume(std::vector<std::int8_t>(testing::fixtureFrames, 36));
  fillEnvelope(f.project.recording(), 30, 100);
  f.render();  // 750 pixels of recording, view pixels 750.. beyond it
  for (int x = 752; x <= 753; ++x) {
    EXPECT_TRUE(columnIsWhite(f.view.f0Surface(), x, 1, 100)) << x;
    EXPECT_TRUE(columnIsWhite(f.view.volumeSurface(), x, 1, 89)) << x;
    EXPECT_TRUE(columnIsWhite(f.view.waveSurface(), x, 1, 64)) << x;
  }
  EXPECT_EQ(f.view.f0Surface().pixel(700, 51), view::f0Red);
}

TEST(RedrawViews, RedrawWithoutCachesDrawsEmptyViews) {
  ViewFixture f;
  // No cache has been built yet, so there is no curve to draw, but the background and centre line
  // still appear.
  view::redrawViews(f.project, f.view, 0, 0);
  EXPECT_EQ(countPixels(f.view.waveSurface(), view::waveformBlue), 0);
  EXPECT_EQ(f.view.waveSurface().pixel(100, 65), view::black);
}

TEST(RedrawViews, RulerLabelsStartOneSpacingAfterTheViewStart) {
  struct Case {
    int zoom;
    int scrollSteps;
    const char* firstLabel;
    int firstX;  // label x; its tick is at x + 21
  };
  const Case cases[] = {
      {0, 0, "  1.000", 30},     // 0.02 s a pixel: every second
      {1, 0, "  0.500", 30},     // 0.01 s: not above 0.01, every half second
      {2, 0, "  0.250", 30},     // 0.005 s
      {3, 0, "  0.100", 20},     // 0.0025 s
      {0, -100, "  0.000", 30},  // view from -1 s: the first multiple after it
      {0, 150, "  2.000", 5},    // view from 1.5 s
  };
  for (const Case& c : cases) {
    ViewFixture f;
    f.view.setZoom(c.zoom);
    view::buildPixelCaches(f.project, f.view);
    f.view.setScrollSteps(c.scrollSteps);
    view::redrawViews(f.project, f.view, -1000, -1000);
    const auto labels = f.text.callsOn(f.view.rulerSurface());
    ASSERT_FALSE(labels.empty()) << c.zoom;
    EXPECT_EQ(labels[0].text, c.firstLabel) << c.zoom << " " << c.scrollSteps;
    EXPECT_EQ(labels[0].x, c.firstX) << c.zoom << " " << c.scrollSteps;
    EXPECT_EQ(labels[0].y, 2);
    EXPECT_EQ(labels[0].cellHeight, 10);
    const Surface& ruler = f.view.rulerSurface();
    const int tickX = c.firstX + 21;
    EXPECT_EQ(ruler.pixel(tickX, 15), view::black);
    EXPECT_EQ(ruler.pixel(tickX, 18), view::black);
    EXPECT_EQ(ruler.pixel(tickX, 14), view::scaleBackground);
    EXPECT_EQ(ruler.pixel(tickX + 1, 16), view::scaleBackground);
  }
}

TEST(RedrawViews, RulerStopsAtTheRightEdge) {
  ViewFixture f;
  f.render();
  const auto labels = f.text.callsOn(f.view.rulerSurface());
  // The next label, 16 s, would be at pixel 800, past the view's 755.
  ASSERT_EQ(labels.size(), 15u);  // 1 s .. 15 s at x 50 .. 750
  EXPECT_EQ(labels.back().text, " 15.000");
}

TEST(RedrawViews, SyllableCrossingTheLeftEdgeIsDrawnFromSurfaceXTwo) {
  ViewFixture f;
  f.addSyllable(0, 80, 130);  // 0.8 .. 1.3 s
  view::buildPixelCaches(f.project, f.view);
  f.view.setScrollSteps(100);  // view from 1.0 s
  view::redrawViews(f.project, f.view, -1000, -1000);
  const Surface& bars = f.view.syllableSurface();
  EXPECT_EQ(bars.pixel(2, 5), view::black);
  EXPECT_EQ(bars.pixel(2, 15), view::black);
  EXPECT_EQ(bars.pixel(3, 15), view::syllableFill);
  EXPECT_EQ(bars.pixel(1, 15), view::white);
  EXPECT_EQ(bars.pixel(3, 25), view::white);
  EXPECT_EQ(f.view.sylLeftX(), -100);
}

TEST(RedrawViews, SyllableEndingAtTheLeftEdgeIsNotDrawn) {
  ViewFixture f;
  f.addSyllable(0, 50, 100);  // ends at 1.0 s, where the view starts
  view::buildPixelCaches(f.project, f.view);
  f.view.setScrollSteps(100);
  view::redrawViews(f.project, f.view, -1000, -1000);
  for (int x = 1; x <= 753; ++x) {
    ASSERT_TRUE(columnIsWhite(f.view.syllableSurface(), x, 1, 28)) << x;
  }
}

TEST(RedrawViews, SubPixelSyllableIsOnePixelWide) {
  ViewFixture f;
  f.addSyllable(0, 300, 301);  // half a pixel at 0.02 s a pixel
  f.render();
  const Surface& bars = f.view.syllableSurface();
  // Frame 300 is pixel 150 and frame 301 is 150.5, cut to 150, so the width of 0 is raised to 1.
  // That one column is all outline, with no fill.
  EXPECT_EQ(bars.pixel(152, 5), view::black);
  EXPECT_EQ(bars.pixel(152, 15), view::black);
  EXPECT_EQ(bars.pixel(152, 24), view::black);
  EXPECT_EQ(bars.pixel(151, 15), view::white);
  EXPECT_EQ(bars.pixel(153, 15), view::white);
}

TEST(RedrawViews, LyricNeedsMoreThanTenPixelsAndAStartLeftOf743) {
  struct Case {
    int start;
    int end;
    bool shown;
    int x;
  };
  // Odd frames land half way into a pixel and are cut down: 501 / 2 gives 250. A lyric is drawn 4
  // to the right of its start pixel, hence 254 and 746.
  const Case cases[] = {
      {401, 421, false, 0},     // pixels 200 .. 210: 10 wide
      {501, 523, true, 254},    // pixels 250 .. 261: 11 wide
      {1485, 1600, true, 746},  // pixel 742, clipped at 753
      {1487, 1600, false, 0},   // pixel 743
  };
  for (const Case& c : cases) {
    ViewFixture f;
    f.addSyllable(0, c.start, c.end, kanaA);
    f.render();
    const auto lyrics = f.text.callsOn(f.view.syllableSurface());
    ASSERT_EQ(lyrics.size(), c.shown ? 1u : 0u) << c.start;
    if (c.shown) {
      // Lyrics are stored in CP932 but reach the text renderer as UTF-8.
      EXPECT_EQ(lyrics[0].text, "あ");
      EXPECT_EQ(lyrics[0].x, c.x);
      EXPECT_EQ(lyrics[0].y, 10);
      EXPECT_EQ(lyrics[0].cellHeight, 10);
      EXPECT_EQ(lyrics[0].colour, view::black);
    }
  }
}

TEST(RedrawViews, UnterminatedLyricIsReadUpToItsTenBytes) {
  ViewFixture f;
  Syllable unterminated;
  unterminated.startFrame = 501;
  unterminated.endFrame = 600;
  unterminated.lyric.fill('a');  // no NUL
  f.project.syllables().put(0, unterminated);
  f.render();
  const auto lyrics = f.text.callsOn(f.view.syllableSurface());
  ASSERT_EQ(lyrics.size(), 1u);
  EXPECT_EQ(lyrics[0].text, "aaaaaaaaaa");
}

TEST(RedrawViews, SelectedSyllableIsRedAndRecordsItsEdges) {
  ViewFixture f;
  f.addSyllable(3, 501, 523);
  f.addSyllable(7, 601, 701);
  f.project.syllables().select(7);
  f.render();
  const Surface& bars = f.view.syllableSurface();
  EXPECT_EQ(bars.pixel(260, 15), view::syllableFill);
  EXPECT_EQ(bars.pixel(310, 15), view::selectedSyllableFill);
  EXPECT_EQ(f.view.sylLeftX(), 302);   // pixel 300 + 2
  EXPECT_EQ(f.view.sylRightX(), 352);  // pixel 350 + 2
  EXPECT_EQ(bars.pixel(302, 15), view::black);
  EXPECT_EQ(bars.pixel(351, 15), view::black);
  EXPECT_EQ(bars.pixel(352, 15), view::white);

  f.view.setScrollSteps(1000);  // selected syllable out of view
  view::redrawViews(f.project, f.view, -1000, -1000);
  EXPECT_EQ(f.view.sylLeftX(), -100);
  EXPECT_EQ(f.view.sylRightX(), -100);
}

TEST(RedrawViews, ZeroLengthSelectionTintsOneColumnInsideTheBorders) {
  ViewFixture f;
  f.render(2.01f, 2.01f);  // view pixel 100, surface x 101
  EXPECT_EQ(f.view.selLeftX(), 100);
  EXPECT_EQ(f.view.selRightX(), 100);
  struct Probe {
    const Surface* surface;
    int lastTintedRow;
  };
  const Probe probes[] = {{&f.view.waveSurface(), 128},
                          {&f.view.syllableSurface(), 28},
                          {&f.view.f0Surface(), 100},
                          {&f.view.volumeSurface(), 89}};
  for (const Probe& probe : probes) {
    const Surface& s = *probe.surface;
    EXPECT_EQ(s.pixel(101, 1), tintedWhite);
    EXPECT_EQ(s.pixel(101, probe.lastTintedRow), tintedWhite);
    EXPECT_EQ(s.pixel(101, 0), view::black);
    EXPECT_NE(s.pixel(101, probe.lastTintedRow + 1), tintedWhite);
    EXPECT_EQ(s.pixel(100, 10), view::white);
    EXPECT_EQ(s.pixel(102, 10), view::white);
    // Rows 1 to lastTintedRow make lastTintedRow pixels in the one column. The waveform has one
    // fewer, since its centre row 65 is black, not white.
    EXPECT_EQ(countPixels(s, tintedWhite), probe.lastTintedRow - (&s == &f.view.waveSurface()));
  }
  EXPECT_EQ(countPixels(f.view.rulerSurface(), tintedWhite), 0);
}

TEST(RedrawViews, SelectionInEitherOrderTintsItsSpan) {
  ViewFixture f;
  // 3.01 s is 150.5 pixels, cut to 150, and 2.01 s is pixel 100. The edges are stored in ascending
  // order, and the right one is tinted too, at surface x 151.
  f.render(3.01f, 2.01f);  // view pixels 100 .. 150
  EXPECT_EQ(f.view.selLeftX(), 100);
  EXPECT_EQ(f.view.selRightX(), 150);
  EXPECT_EQ(f.view.f0Surface().pixel(101, 50), tintedWhite);
  EXPECT_EQ(f.view.f0Surface().pixel(151, 50), tintedWhite);
  EXPECT_EQ(f.view.f0Surface().pixel(152, 50), view::white);
  EXPECT_EQ(f.view.f0Surface().pixel(100, 50), view::white);
}

TEST(RedrawViews, OffScreenSelectionTintsNothingButRecordsItsEdges) {
  struct Case {
    float a;
    float b;
    int left;
    int right;
  };
  // Edges are kept unclipped and cut toward zero: -3.01 / 0.02 = -150.5 becomes -150, where
  // rounding down would give -151.
  const Case cases[] = {{20.01f, 25.01f, 1000, 1250}, {-3.01f, -5.01f, -250, -150}};
  for (const Case& c : cases) {
    ViewFixture f;
    f.render(c.a, c.b);
    EXPECT_EQ(f.view.selLeftX(), c.left);
    EXPECT_EQ(f.view.selRightX(), c.right);
    for (const Surface* s : {&f.view.waveSurface(), &f.view.syllableSurface(), &f.view.f0Surface(),
                             &f.view.volumeSurface()}) {
      EXPECT_EQ(countPixels(*s, tintedWhite), 0);
    }
  }
}

TEST(RedrawViews, MarksTheFiveViewAreas) {
  ViewFixture f;
  view::buildPixelCaches(f.project, f.view);
  f.view.takeDirtyAreas();
  view::redrawViews(f.project, f.view, 0, 0);
  // A second redraw before the front end repaints marks nothing new.
  view::redrawViews(f.project, f.view, 0, 0);
  const std::vector<Rect> invalidated = f.view.takeDirtyAreas();
  ASSERT_EQ(invalidated.size(), 5u);
  EXPECT_TRUE(f.view.dirtyAreas().empty());
  const Rect expected[] = {{33, 27, 789, 158},
                           {33, 227, 789, 257},
                           {33, 8, 789, 28},
                           {33, 312, 789, 415},
                           {33, 459, 789, 551}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(invalidated[i].left, expected[i].left) << i;
    EXPECT_EQ(invalidated[i].top, expected[i].top) << i;
    EXPECT_EQ(invalidated[i].right, expected[i].right) << i;
    EXPECT_EQ(invalidated[i].bottom, expected[i].bottom) << i;
  }
}

}  // namespace
}  // namespace talvoro
