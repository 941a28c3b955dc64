#include "view/client_area.h"

#include "view/view_layout.h"
#include "view/view_state.h"

namespace talvoro {

namespace {

void copyWhole(Surface& target, const Surface& surface, const view::ViewRect& rect) {
  target.copyFrom(rect.left, rect.top, surface.width, surface.height, surface, 0, 0);
}

void verticalLine(Surface& target, int x, int top, int bottom, std::uint32_t colour) {
  target.moveTo(x, top);
  target.lineTo(x, bottom, colour);
}

void drawEmptyLayout(Surface& target) {
  const auto frame = [&target](const view::ViewRect& rect, std::uint32_t fill) {
    target.rectangle(rect.left, rect.top, rect.right(), rect.bottom(), view::black, fill);
  };
  frame(view::rulerView, view::scaleBackground);
  frame(view::f0AxisView, view::scaleBackground);
  for (const view::ViewRect& rect : view::framedViews) frame(rect, view::white);
  const int centreY = view::waveView.top + view::waveCentreRow;
  target.moveTo(view::waveView.left, centreY);
  target.lineTo(view::waveView.right(), centreY, view::black);
}

}  // namespace

ClientAreaBackdrop::ClientAreaBackdrop(TextRenderer& textRenderer, const view::BackdropTexts& texts)
    : picture_(clientAreaWidth, clientAreaHeight) {
  picture_.fill(view::black);
  for (const view::WindowArea& panel : view::backdropPanels) {
    picture_.rectangle(panel.left, panel.top, panel.right, panel.bottom, view::panelGrey,
                       view::panelGrey);
  }
  for (const view::BackdropLabel& label : view::backdropLabels) {
    const std::string_view text = label.word != nullptr ? texts.*label.word : label.fixedText;
    textRenderer.drawText(picture_, text, label.cellHeight, label.x, label.y, label.colour);
  }
}

void composeClientArea(Surface& target, const view::ViewState* viewState, bool playing, int cursorX,
                       TextRenderer& textRenderer, const view::BackdropTexts& texts) {
  composeClientArea(target, ClientAreaBackdrop(textRenderer, texts), viewState, playing, cursorX);
}

void composeClientArea(Surface& target, const ClientAreaBackdrop& backdrop,
                       const view::ViewState* viewState, bool playing, int cursorX) {
  // A larger target keeps a black margin; a smaller one is clipped.
  target.fill(view::black);
  target.copyFrom(0, 0, clientAreaWidth, clientAreaHeight, backdrop.picture(), 0, 0);

  if (viewState == nullptr) {
    drawEmptyLayout(target);
    return;
  }
  copyWhole(target, viewState->waveSurface(), view::waveView);
  copyWhole(target, viewState->rulerSurface(), view::rulerView);
  copyWhole(target, viewState->syllableSurface(), view::syllableView);
  copyWhole(target, viewState->f0Surface(), view::f0View);
  copyWhole(target, viewState->f0AxisSurface(), view::f0AxisView);
  copyWhole(target, viewState->volumeSurface(), view::volumeView);
  if (playing && cursorX >= 0) {
    for (const view::ViewRect& rect : view::framedViews) {
      verticalLine(target, cursorX, rect.top, rect.bottom(), view::cursorRed);
    }
  }
}

}  // namespace talvoro
