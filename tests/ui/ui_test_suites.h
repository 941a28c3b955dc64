#pragma once
// The window test classes, one factory per source file.

#include <QObject>
#include <memory>
#include <vector>

namespace talvoro::testing {

std::unique_ptr<QObject> makeStartupTest();
std::unique_ptr<QObject> makeQtHostTest();
std::unique_ptr<QObject> makePointerTest();
std::unique_ptr<QObject> makeScrollZoomTest();
std::unique_ptr<QObject> makeCommandTest();
std::unique_ptr<QObject> makeDocumentCommandTest();
std::unique_ptr<QObject> makeUndoTest();
std::unique_ptr<QObject> makeUnsavedChangesTest();
std::unique_ptr<QObject> makeComfortsTest();
std::unique_ptr<QObject> makeExportCommandTest();
std::unique_ptr<QObject> makeSyllableCommandTest();
std::unique_ptr<QObject> makeLanguageTest();
std::unique_ptr<QObject> makeSessionTest();

inline std::vector<std::unique_ptr<QObject>> makeUiTestSuites() {
  std::vector<std::unique_ptr<QObject>> suites;
  suites.push_back(makeStartupTest());
  suites.push_back(makeQtHostTest());
  suites.push_back(makePointerTest());
  suites.push_back(makeScrollZoomTest());
  suites.push_back(makeCommandTest());
  suites.push_back(makeDocumentCommandTest());
  suites.push_back(makeUndoTest());
  suites.push_back(makeUnsavedChangesTest());
  suites.push_back(makeComfortsTest());
  suites.push_back(makeExportCommandTest());
  suites.push_back(makeSyllableCommandTest());
  suites.push_back(makeLanguageTest());
  suites.push_back(makeSessionTest());
  return suites;
}

}  // namespace talvoro::testing
