#include "view/client_area.h"

#include <span>
#include <string_view>

#include "view/view_layout.h"
#include "view/view_state.h"

namespace talvoro {

namespace {

struct PanelRect {
  int left;
  int top;
  int right;
  int bottom;
};

// Each panel: top strip, bottom band, left margin, right margin.
constexpr PanelRect panelRects[] = {
    {3, 3, 791, 8},     {3, 175, 791, 217}, {3, 8, 33, 175},   {788, 8, 791, 175},    // waveform
    {3, 220, 791, 227}, {3, 257, 791, 300}, {3, 227, 33, 257}, {788, 227, 791, 257},  // syllables
    {3, 303, 791, 312}, {3, 414, 791, 452}, {3, 312, 33, 414}, {788, 312, 791, 414},  // F0
    {3, 455, 791, 459}, {3, 550, 791, 553}, {3, 459, 33, 550}, {788, 459, 791, 550},  // volume
};

struct Label {
  std::string_view text;
  int cellHeight;
  int x;
  int y;
  std::uint32_t colour;
};

constexpr std::uint32_t viewNameGrey = rgb(55, 55, 55);

constexpr Label japaneseLabels[] = {
    {"音波", 24, 10, 187, viewNameGrey},   {"音節", 24, 10, 270, viewNameGrey},
    {"F0(Hz)", 24, 10, 422, viewNameGrey}, {"音", 22, 8, 486, viewNameGrey},
    {"量", 22, 8, 510, viewNameGrey},      {"100", 10, 17, 457, view::black},
    {"[dB]", 10, 14, 467, view::black},    {"  0", 10, 17, 543, view::black},
    {"発音", 14, 170, 275, view::white},   {"最小", 14, 170, 427, view::white},
    {"最大", 14, 260, 427, view::white},
};

// The same places in Simplified Chinese; 音量, 最小 and 最大 are written alike.
constexpr Label chineseLabels[] = {
    {"声波", 24, 10, 187, viewNameGrey},   {"音节", 24, 10, 270, viewNameGrey},
    {"F0(Hz)", 24, 10, 422, viewNameGrey}, {"音", 22, 8, 486, viewNameGrey},
    {"量", 22, 8, 510, viewNameGrey},      {"100", 10, 17, 457, view::black},
    {"[dB]", 10, 14, 467, view::black},    {"  0", 10, 17, 543, view::black},
    {"发音", 14, 170, 275, view::white},   {"最小", 14, 170, 427, view::white},
    {"最大", 14, 260, 427, view::white},
};

void copyWhole(Surface& target, const Surface& surface, const view::SurfacePlacement& placement) {
  target.copyFrom(placement.windowX, placement.windowY, surface.width, surface.height, surface, 0,
                  0);
}

void verticalLine(Surface& target, int x, int top, int bottom, std::uint32_t colour) {
  target.moveTo(x, top);
  target.lineTo(x, bottom, colour);
}

void drawEmptyLayout(Surface& target) {
  target.rectangle(33, 8, 788, 28, view::black, view::scaleBackground);
  target.rectangle(8, 312, 34, 414, view::black, view::scaleBackground);
  for (const view::ViewRows& rows : view::cursorRows) {
    target.rectangle(view::viewFrameLeftX, rows.top, view::viewFrameRightX, rows.bottom,
                     view::black, view::white);
  }
  target.moveTo(33, 92);
  target.lineTo(788, 92, view::black);
}

}  // namespace

ClientAreaBackdrop::ClientAreaBackdrop(TextRenderer& textRenderer, LabelLanguage language)
    : picture_(clientAreaWidth, clientAreaHeight) {
  const std::span<const Label> labels = language == LabelLanguage::simplifiedChinese
                                            ? std::span<const Label>(chineseLabels)
                                            : std::span<const Label>(japaneseLabels);
  picture_.fill(view::black);
  for (const PanelRect& panel : panelRects) {
    picture_.rectangle(panel.left, panel.top, panel.right, panel.bottom, view::panelGrey,
                       view::panelGrey);
  }
  for (const Label& label : labels) {
    textRenderer.drawText(picture_, label.text, label.cellHeight, label.x, label.y, label.colour);
  }
}

void composeClientArea(Surface& target, const view::ViewState* viewState, bool playing, int cursorX,
                       TextRenderer& textRenderer) {
  composeClientArea(target, ClientAreaBackdrop(textRenderer), viewState, playing, cursorX);
}

void composeClientArea(Surface& target, const ClientAreaBackdrop& backdrop,
                       const view::ViewState* viewState, bool playing, int cursorX,
                       const Surface* f0View) {
  // A larger target keeps a black margin; a smaller one is clipped.
  target.fill(view::black);
  target.copyFrom(0, 0, clientAreaWidth, clientAreaHeight, backdrop.picture(), 0, 0);

  if (viewState == nullptr) {
    drawEmptyLayout(target);
    return;
  }
  copyWhole(target, viewState->waveSurface(), view::wavePlacement);
  copyWhole(target, viewState->rulerSurface(), view::rulerPlacement);
  copyWhole(target, viewState->syllableSurface(), view::syllablePlacement);
  copyWhole(target, f0View ? *f0View : viewState->f0Surface(), view::f0Placement);
  copyWhole(target, viewState->f0AxisSurface(), view::f0AxisPlacement);
  copyWhole(target, viewState->volumeSurface(), view::volumePlacement);
  if (playing && cursorX >= 0) {
    for (const view::ViewRows& rows : view::cursorRows) {
      verticalLine(target, cursorX, rows.top, rows.bottom, view::cursorRed);
    }
  }
}

}  // namespace talvoro
