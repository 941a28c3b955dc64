#pragma once
// The picture of the main window's client area: the four grey panels, the
// eleven labels, the six view surfaces at their window positions and the
// playback cursor, or the empty layout when no document is open. The window's
// paint handler copies (parts of) it to the screen; the command line and the
// tests write it to a PNG file.

#include "platform/surface.h"
#include "platform/text_renderer.h"

namespace talvoro {

namespace view {
class ViewState;
struct BackdropTexts;
}  // namespace view

// Size of the composed picture; every position of the layout lies inside.
inline constexpr int clientAreaWidth = 794;
inline constexpr int clientAreaHeight = 556;

// The part of the client area that never changes: the black ground, the four
// grey panels and the eleven labels (the front end's `texts`, placed by the
// layout, view_layout.h), drawn once with a text renderer and copied under
// every picture.
class ClientAreaBackdrop {
 public:
  ClientAreaBackdrop(TextRenderer& textRenderer, const view::BackdropTexts& texts);
  const Surface& picture() const { return picture_; }

 private:
  Surface picture_;
};

// Draws the whole client area into `target` (normally clientAreaWidth x
// clientAreaHeight; anything outside a smaller target is clipped). `viewState` is
// the open document's view, null when no document is open; its surfaces are
// shown as they were last drawn. The cursor line is drawn at client x
// `cursorX` when `playing` and `cursorX` >= 0. The background between the
// panels is black.
void composeClientArea(Surface& target, const ClientAreaBackdrop& backdrop,
                       const view::ViewState* viewState, bool playing, int cursorX);
// The same for a single picture: the backdrop is drawn for it with `texts`.
void composeClientArea(Surface& target, const view::ViewState* viewState, bool playing, int cursorX,
                       TextRenderer& textRenderer, const view::BackdropTexts& texts);

}  // namespace talvoro
