// Runs every window test class under one QApplication. With a class name as
// the first argument only that class runs; the other arguments go to QtTest.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "ui_test_suites.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Settings the window remembers (the export tempo) go to a folder of this
  // run, not to the user's own nor to one that a parallel run shares.
  const QTemporaryDir settingsFolder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
  std::vector<std::unique_ptr<QObject>> suites = talvoro::testing::makeUiTestSuites();
  const char* only = argc > 1 && argv[1][0] != '-' ? argv[1] : nullptr;
  std::vector<char*> arguments(argv, argv + argc);
  if (only) arguments.erase(arguments.begin() + 1);
  int failures = 0;
  int ran = 0;
  for (const auto& suite : suites) {
    const QByteArray name = QByteArray(suite->metaObject()->className()).split(':').last();
    if (only && name != only) continue;
    ++ran;
    failures += QTest::qExec(suite.get(), static_cast<int>(arguments.size()), arguments.data());
  }
  if (ran == 0) {
    qWarning("no test class named %s", only ? only : "");
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
