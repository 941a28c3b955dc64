#pragma once
// Draws view labels and lyrics with Qt into a Surface's own pixels, through a
// QImage laid over the pixel buffer (Qt Gui only, no widgets).
//
// Font: the face "標準ゴシック" when installed, else the first installed of
// "Noto Sans CJK JP", "Noto Sans CJK SC", then any family that covers
// Japanese, then any that covers Simplified Chinese, then Qt's default family.
// Weight 400, upright, antialiased, transparent background. The cell height
// (10, 14, 22, 24 in the views) is the em size, and the baseline is placed so
// that the ink of an ideograph is centred in the cell: kana and kanji fill the
// cell as they do in a Japanese system face whose line box equals its em
// (a font without ideographs puts its ascent + descent into the cell).
//
// Needs a QGuiApplication (see GuiSession) for as long as it is used.
// Thread affinity: the thread of that application.

#include <map>
#include <string_view>

#include <QFont>
#include <QString>

#include "platform/text_renderer.h"

namespace talvoro {

class QtTextRenderer final : public TextRenderer {
 public:
  QtTextRenderer();

  void drawText(Surface& target, std::string_view utf8Text, int cellHeight, int x, int y,
                std::uint32_t colour) override;

  // The family chosen by the order above.
  const QString& family() const { return family_; }

 private:
  struct CellFont {
    QFont font;
    int baseline = 0;  // pixels from the cell's top
  };
  const CellFont& fontFor(int cellHeight);

  QString family_;
  std::map<int, CellFont> fonts_;
};

// The family the order above picks on this machine.
QString chooseViewFontFamily();

}  // namespace talvoro
