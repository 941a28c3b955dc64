#pragma once
// Text drawing needs a QGuiApplication (it owns the font database); the PNG
// writer does not. A GuiSession makes sure one exists while it lives: when the
// process has none yet it creates one, on the offscreen platform unless the
// environment names a platform (QT_QPA_PLATFORM), so the command line and the
// tests need no display. When an application already exists it does nothing.
//
// Thread affinity: create and destroy it on the thread that draws text, before
// the first QtTextRenderer and after the last one.

#include <memory>

#include <QGuiApplication>

namespace talvoro {

class GuiSession {
 public:
  GuiSession();
  ~GuiSession();
  GuiSession(const GuiSession&) = delete;
  GuiSession& operator=(const GuiSession&) = delete;

 private:
  // QGuiApplication keeps references to its argument count and vector.
  char programName_[8] = "talvoro";
  char platformOption_[10] = "-platform";
  char platformName_[10] = "offscreen";
  char* arguments_[4] = {nullptr, nullptr, nullptr, nullptr};
  int argumentCount_ = 0;
  std::unique_ptr<QGuiApplication> application_;
};

}  // namespace talvoro
