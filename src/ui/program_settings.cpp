#include "ui/program_settings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace talvoro::ui {
namespace {

const QString adoptedKey = QStringLiteral("settings/oldPlaceRead");

}  // namespace

QString oldSettingsFile() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                   QStringLiteral("Unknown Organization"), QStringLiteral("Talvoro"))
      .fileName();
}

void useProgramSettings() {
  QCoreApplication::setOrganizationName(QStringLiteral("Talvoro"));
  QCoreApplication::setApplicationName(QStringLiteral("Talvoro"));
  QSettings settings;
  adoptOldSettings(settings, oldSettingsFile());
}

bool adoptOldSettings(QSettings& settings, const QString& oldFile) {
  if (settings.value(adoptedKey).toBool()) return false;
  settings.setValue(adoptedKey, true);
  if (!QFileInfo(oldFile).isFile()) return false;
  const QSettings old(oldFile, QSettings::NativeFormat);
  bool copied = false;
  for (const QString& key : old.allKeys()) {
    if (settings.contains(key)) continue;
    settings.setValue(key, old.value(key));
    copied = true;
  }
  return copied;
}

}  // namespace talvoro::ui
