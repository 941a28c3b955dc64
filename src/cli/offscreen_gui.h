#pragma once
// The Qt pieces the picture output needs on any machine, with or without a
// display: a QGuiApplication (on the offscreen platform unless the user chose
// another with QT_QPA_PLATFORM) and the text renderer that paints the labels
// and lyrics with real glyphs.
//
// Thread affinity: create and use on the main thread only, at most one at a time.

#include <memory>

#include "platform/text_renderer.h"

class QGuiApplication;

namespace talvoro {

class OffscreenGui {
 public:
  OffscreenGui();
  ~OffscreenGui();
  OffscreenGui(const OffscreenGui&) = delete;
  OffscreenGui& operator=(const OffscreenGui&) = delete;

  TextRenderer& textRenderer() { return *textRenderer_; }

 private:
  std::unique_ptr<QGuiApplication> application_;
  std::unique_ptr<TextRenderer> textRenderer_;
};

}  // namespace talvoro
