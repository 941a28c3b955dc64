// The composed client area: panels, labels, the surfaces at their window
// positions, the playback cursor and the layout without a document.
#include <gtest/gtest.h>

#include "view/client_area.h"
#include "view/view_layout.h"
#include "view_fixture.h"

namespace talvoro {
namespace {

using testing::japaneseBackdropTexts;
using testing::RecordingTextRenderer;
using testing::ViewFixture;

TEST(ClientArea, PanelsAreGreyWithBlackBetweenThem) {
  Surface area(clientAreaWidth, clientAreaHeight);
  RecordingTextRenderer text;
  composeClientArea(area, nullptr, false, -1, text, japaneseBackdropTexts);
  struct Probe {
    int x;
    int y;
    std::uint32_t colour;
  };
  const Probe probes[] = {
      {3, 3, view::panelGrey},    {790, 3, view::panelGrey},   {791, 3, view::black},
      {2, 3, view::black},        {3, 2, view::black},         {100, 216, view::panelGrey},
      {100, 217, view::black},    {100, 219, view::black},     {100, 220, view::panelGrey},
      {32, 240, view::panelGrey}, {789, 240, view::panelGrey}, {100, 299, view::panelGrey},
      {100, 300, view::black},    {100, 303, view::panelGrey}, {100, 451, view::panelGrey},
      {100, 452, view::black},    {100, 455, view::panelGrey}, {100, 552, view::panelGrey},
      {100, 553, view::black},    {793, 555, view::black},
  };
  for (const Probe& p : probes) EXPECT_EQ(area.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// The labels are drawn once on the backdrop, not again for every picture.
TEST(ClientArea, ElevenLabelsDrawnOnce) {
  Surface area(clientAreaWidth, clientAreaHeight);
  RecordingTextRenderer text;
  const ClientAreaBackdrop backdrop(text, japaneseBackdropTexts);
  composeClientArea(area, backdrop, nullptr, false, -1);
  composeClientArea(area, backdrop, nullptr, true, 100);
  ASSERT_EQ(text.calls.size(), 11u);
  EXPECT_EQ(text.calls[0].text, "音波");
  EXPECT_EQ(text.calls[0].cellHeight, 24);
  EXPECT_EQ(text.calls[0].x, 10);
  EXPECT_EQ(text.calls[0].y, 187);
  EXPECT_EQ(text.calls[0].colour, rgb(55, 55, 55));
  EXPECT_EQ(text.calls[4].text, "量");
  EXPECT_EQ(text.calls[4].y, 510);
  EXPECT_EQ(text.calls[7].text, "  0");
  EXPECT_EQ(text.calls[7].colour, view::black);
  EXPECT_EQ(text.calls[10].text, "最大");
  EXPECT_EQ(text.calls[10].x, 260);
  EXPECT_EQ(text.calls[10].colour, view::white);
  for (const auto& call : text.calls) EXPECT_EQ(call.target, &backdrop.picture());
}

// The backdrop writes the words its front end gives it, each in its place; the
// volume scale's numbers read alike in every language.
TEST(ClientArea, LabelsSayWhatTheFrontEndGives) {
  const view::BackdropTexts texts{"wave", "syllables", "pitch", "vol",
                                  "ume",  "lyric",     "low",   "high"};
  RecordingTextRenderer text;
  const ClientAreaBackdrop backdrop(text, texts);
  std::vector<std::string> drawn;
  for (const auto& call : text.calls) drawn.push_back(call.text);
  EXPECT_EQ(drawn, (std::vector<std::string>{"wave", "syllables", "pitch", "vol", "ume", "100",
                                             "[dB]", "  0", "lyric", "low", "high"}));
  ASSERT_EQ(text.calls.size(), 11u);
  EXPECT_EQ(std::pair(text.calls[8].x, text.calls[8].y), std::pair(170, 275));
  EXPECT_EQ(std::pair(text.calls[9].x, text.calls[9].y), std::pair(170, 427));
}

TEST(ClientArea, NoDocumentLayout) {
  Surface area(clientAreaWidth, clientAreaHeight);
  RecordingTextRenderer text;
  composeClientArea(area, nullptr, true, 100, text, japaneseBackdropTexts);
  EXPECT_EQ(area.pixel(33, 8), view::black);  // ruler outline
  EXPECT_EQ(area.pixel(100, 15), view::scaleBackground);
  EXPECT_EQ(area.pixel(20, 350), view::scaleBackground);  // F0 axis
  EXPECT_EQ(area.pixel(33, 350), view::black);
  EXPECT_EQ(area.pixel(100, 50), view::white);
  EXPECT_EQ(area.pixel(787, 50), view::black);  // right outline of (33, 27)-(788, 157)
  EXPECT_EQ(area.pixel(100, 92), view::black);  // the centre line
  EXPECT_EQ(area.pixel(787, 92), view::black);
  EXPECT_EQ(area.pixel(100, 240), view::white);
  EXPECT_EQ(area.pixel(100, 400), view::white);
  EXPECT_EQ(area.pixel(100, 500), view::white);
  EXPECT_EQ(area.pixel(100, 130), view::white);  // no cursor without a document
}

TEST(ClientArea, SurfacesAtTheirWindowPositions) {
  ViewFixture f;
  f.render();
  struct Placed {
    Surface* surface;
    int x;
    int y;
    std::uint32_t colour;
  };
  const Placed placed[] = {
      {&f.view.waveSurface(), 33, 27, rgb(1, 0, 0)},
      {&f.view.rulerSurface(), 33, 8, rgb(2, 0, 0)},
      {&f.view.syllableSurface(), 33, 227, rgb(3, 0, 0)},
      {&f.view.f0Surface(), 33, 312, rgb(4, 0, 0)},
      {&f.view.f0AxisSurface(), 8, 312, rgb(5, 0, 0)},
      {&f.view.volumeSurface(), 33, 459, rgb(6, 0, 0)},
  };
  for (const Placed& p : placed) {
    p.surface->fill(p.colour);
  }
  Surface area(clientAreaWidth, clientAreaHeight);
  RecordingTextRenderer text;
  composeClientArea(area, &f.view, false, 200, text, japaneseBackdropTexts);
  for (const Placed& p : placed) {
    EXPECT_EQ(area.pixel(p.x + 1, p.y + 1), p.colour) << p.x << "," << p.y;
    EXPECT_EQ(area.pixel(p.x + p.surface->width - 1, p.y + p.surface->height - 1), p.colour);
  }
  // Copied in order: the ruler's last row covers the waveform's first, the F0
  // axis covers the F0 view's first column.
  EXPECT_EQ(area.pixel(100, 27), rgb(2, 0, 0));
  EXPECT_EQ(area.pixel(33, 320), rgb(5, 0, 0));
  EXPECT_EQ(area.pixel(787, 100), rgb(1, 0, 0));
  EXPECT_EQ(area.pixel(789, 100), view::panelGrey);
  EXPECT_EQ(area.pixel(200, 100), rgb(1, 0, 0));  // not playing: no cursor
}

TEST(ClientArea, PlaybackCursorWhenPlayingAtANonNegativeX) {
  ViewFixture f;
  f.render();
  Surface area(clientAreaWidth, clientAreaHeight);
  RecordingTextRenderer text;
  composeClientArea(area, &f.view, true, 411, text, japaneseBackdropTexts);
  struct Span {
    int top;
    int bottom;  // exclusive
  };
  for (const Span& span : {Span{27, 157}, Span{227, 257}, Span{312, 414}, Span{459, 550}}) {
    EXPECT_EQ(area.pixel(411, span.top), view::cursorRed) << span.top;
    EXPECT_EQ(area.pixel(411, span.bottom - 1), view::cursorRed) << span.top;
    EXPECT_NE(area.pixel(411, span.bottom), view::cursorRed) << span.top;
    EXPECT_NE(area.pixel(410, span.top + 5), view::cursorRed) << span.top;
  }
  EXPECT_NE(area.pixel(411, 200), view::cursorRed);

  Surface hidden(clientAreaWidth, clientAreaHeight);
  composeClientArea(hidden, &f.view, true, -1, text, japaneseBackdropTexts);
  Surface stopped(clientAreaWidth, clientAreaHeight);
  composeClientArea(stopped, &f.view, false, 411, text, japaneseBackdropTexts);
  EXPECT_EQ(hidden.pixels, stopped.pixels);
  EXPECT_NE(area.pixels, stopped.pixels);
}

}  // namespace
}  // namespace talvoro
