#pragma once
// Draws text into a Surface's pixels. The Qt renderer (qtsupport/) paints real
// glyphs; NullTextRenderer draws nothing and serves geometry tests and machines
// without fonts.

#include <cstdint>
#include <string_view>

#include "platform/surface.h"

namespace talvoro {

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // Draws UTF-8 `text` with a character-cell height of `cellHeight` pixels,
  // weight 400, transparent background, the top-left corner of the first
  // character cell at (x, y).
  virtual void drawText(Surface& target, std::string_view utf8Text, int cellHeight, int x, int y,
                        std::uint32_t colour) = 0;
};

class NullTextRenderer final : public TextRenderer {
 public:
  void drawText(Surface&, std::string_view, int, int, int, std::uint32_t) override {}
};

}  // namespace talvoro
