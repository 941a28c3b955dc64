#pragma once
// The Qt pieces the picture output needs on any machine, with or without a
// display: a GUI session (a QGuiApplication on the offscreen platform unless
// QT_QPA_PLATFORM names another) and the text renderer that paints the labels
// and lyrics with real glyphs. While it lives, Qt's own debug, info and
// warning lines (such as the note about a missing XDG_RUNTIME_DIR) are kept
// off standard error, which carries the system's messages; Qt's critical
// messages still appear. Numbers keep the C locale's decimal point, which a
// QGuiApplication would otherwise take from the environment.
//
// Thread affinity: create, use and destroy on the main thread, one at a time.

#include <QtGlobal>

#include "qtsupport/gui_session.h"
#include "qtsupport/qt_text_renderer.h"

namespace talvoro {

class OffscreenGui {
 public:
  OffscreenGui();
  OffscreenGui(const OffscreenGui&) = delete;
  OffscreenGui& operator=(const OffscreenGui&) = delete;

  TextRenderer& textRenderer() { return textRenderer_; }

 private:
  class QuietQtMessages {
   public:
    QuietQtMessages();
    ~QuietQtMessages();
    QuietQtMessages(const QuietQtMessages&) = delete;
    QuietQtMessages& operator=(const QuietQtMessages&) = delete;

   private:
    QtMessageHandler previous_;
  };

  QuietQtMessages quiet_;  // first, so that it covers the session's start
  GuiSession session_;     // before the renderer, which needs it
  QtTextRenderer textRenderer_;
};

}  // namespace talvoro
