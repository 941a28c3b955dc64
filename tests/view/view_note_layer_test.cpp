// The note layer over the F0 view: drawn by the redraw only when the view
// shows notes, at the note's frequency on the F0 scale, at the axis edge when
// the note lies outside it, named when the bar is wide enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "view/note_layer.h"
#include "view/view_layout.h"
#include "view_fixture.h"

namespace talvoro {
namespace {

using testing::ViewFixture;

// Rows of the F0 surface holding at least one note-blue pixel, and their columns.
struct BluePixels {
  std::vector<int> rows;
  int left = -1;
  int right = -1;
};

BluePixels bluePixels(const Surface& s) {
  BluePixels found;
  for (int y = 0; y < s.height; ++y) {
    bool inRow = false;
    for (int x = 0; x < s.width; ++x) {
      if (s.pixel(x, y) != view::noteBlue) continue;
      inRow = true;
      if (found.left < 0 || x < found.left) found.left = x;
      found.right = std::max(found.right, x);
    }
    if (inRow) found.rows.push_back(y);
  }
  return found;
}

// Frames 100..200 (1 to 2 s) sung at `hz`, the syllable over them, the rest
// of the track at 200 and 800 Hz so that the axis spans 200..900 Hz.
void singOneNote(ViewFixture& f, float hz) {
  std::vector<float> f0(testing::fixtureFrames, 0.0f);
  f0[10] = 200.0f;
  f0[20] = 800.0f;
  for (int k = 100; k < 200; ++k) f0[static_cast<std::size_t>(k)] = hz;
  f.project.tracks().setF0(std::move(f0));
  f.addSyllable(0, 100, 200);
}

TEST(NoteLayer, IsDrawnOnlyWhenTheViewShowsNotes) {
  ViewFixture f;
  singOneNote(f, 440.0f);
  f.render();
  EXPECT_TRUE(bluePixels(f.view.f0Surface()).rows.empty());
  f.view.setShowsNotes(true);
  f.render();
  EXPECT_FALSE(bluePixels(f.view.f0Surface()).rows.empty());
  f.view.setShowsNotes(false);
  f.render();
  EXPECT_TRUE(bluePixels(f.view.f0Surface()).rows.empty());
}

TEST(NoteLayer, BarsSitOnTheF0ScaleOrAtItsEdge) {
  struct Case {
    float sungHz;            // a note's own frequency, 55 Hz * 2^(n / 12)
    std::int32_t axisTopHz;  // 0: the axis the track gives, 200 to 900 Hz
    int middleRow;
  };
  const int topEdge = view::f0InsideTopRow + view::noteBarHalfHeight;
  const int bottomEdge = view::f0InsideBottomRow - view::noteBarHalfHeight;
  for (const Case c : {// 440 Hz on 200..900 Hz: row 102 - trunc(102 / 700 * 240) = 68.
                       Case{440.0f, 0, 68},
                       // 220 Hz: row 100, below the rows inside the outline.
                       Case{220.0f, 0, bottomEdge},
                       // 440 Hz over an axis ending at 300 Hz: above the view.
                       Case{440.0f, 300, topEdge}}) {
    ViewFixture f;
    singOneNote(f, c.sungHz);
    f.view.setShowsNotes(true);
    f.render();
    if (c.axisTopHz > 0) {
      f.view.setF0AxisRange(200, c.axisTopHz);
      view::redrawViews(f.project, f.view, -1000.0f, -1000.0f);
    }
    const BluePixels blue = bluePixels(f.view.f0Surface());
    ASSERT_FALSE(blue.rows.empty()) << c.sungHz;
    EXPECT_EQ(blue.rows.front(), c.middleRow - 1) << c.sungHz;
    EXPECT_EQ(blue.rows.back(), c.middleRow + 1) << c.sungHz;
    // 1 to 2 s at 0.02 s a pixel: view pixels 50 to 100, surface x 51 to 100.
    EXPECT_EQ(blue.left, 51) << c.sungHz;
    EXPECT_EQ(blue.right, 100) << c.sungHz;
  }
}

TEST(NoteLayer, AWideBarIsNamedThroughTheViewsRenderer) {
  ViewFixture f;
  singOneNote(f, 440.0f);
  f.view.setShowsNotes(true);
  f.render();
  const std::vector<testing::TextCall> names = f.text.callsOn(f.view.f0Surface());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].text, "A4");
  EXPECT_EQ(names[0].colour, view::noteBlue);
  EXPECT_EQ(names[0].x, 52);
}

}  // namespace
}  // namespace talvoro
