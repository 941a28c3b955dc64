// Test main of the Qt support tests: text drawing needs a QGuiApplication for
// the whole run (on the offscreen platform, set by the test registration).
#include <gtest/gtest.h>

#include "qtsupport/gui_session.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  talvoro::GuiSession session;
  return RUN_ALL_TESTS();
}
