/*
 * Filters Qt's messages and fixes the number format around a GUI session.
 */
#include "cli/pictures/offscreen_gui.h"

#include <clocale>
#include <cstdio>

#include <QByteArray>
#include <QString>

namespace talvoro {
namespace {

void keepCriticalMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  const QByteArray text = message.toUtf8();
  std::fprintf(stderr, "Qt: %s\n", text.constData());
}

}  // namespace

// The members, and with them the GUI session, are built before this body runs, so the setting
// comes after any locale change made by the session's start.
OffscreenGui::OffscreenGui() { std::setlocale(LC_NUMERIC, "C"); }

OffscreenGui::QuietQtMessages::QuietQtMessages()
    : previous_(qInstallMessageHandler(keepCriticalMessages)) {}

OffscreenGui::QuietQtMessages::~QuietQtMessages() { qInstallMessageHandler(previous_); }

}  // namespace talvoro
