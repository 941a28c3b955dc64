/*
 * Creates a QGuiApplication only when the process has none, and owns only one it created itself.
 */
#include "qtsupport/gui_session.h"

#include <cstdlib>

namespace talvoro {

GuiSession::GuiSession() {
  if (QGuiApplication::instance() != nullptr) return;
  arguments_[argumentCount_++] = programName_;
  const char* chosenPlatform = std::getenv("QT_QPA_PLATFORM");
  // An empty variable counts as unset, so the offscreen option is still added.
  if (chosenPlatform == nullptr || *chosenPlatform == '\0') {
    arguments_[argumentCount_++] = platformOption_;
    arguments_[argumentCount_++] = platformName_;
  }
  application_ = std::make_unique<QGuiApplication>(argumentCount_, arguments_);
}

GuiSession::~GuiSession() = default;

}  // namespace talvoro
