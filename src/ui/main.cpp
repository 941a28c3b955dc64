// The talvoro program: the editor window, optionally opening the project file
// named on the command line; a termination signal closes it at once.
#include <QApplication>
#include <QMessageBox>
#include <clocale>
#include <string>
#include <vector>

#include "ui/editor_window.h"
#include "ui/program_settings.h"
#include "ui/qt_translations.h"
#include "ui/startup_argument.h"
#include "ui/termination_signal.h"
#include "ui/window_texts.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  talvoro::ui::useProgramSettings();
  QApplication::setDesktopFileName(QStringLiteral("talvoro"));
  // The application takes the user's locale; numbers in the views, the edit
  // boxes and the files keep the C form ("1.000", not "1,000").
  std::setlocale(LC_NUMERIC, "C");
  talvoro::ui::installQtTranslations(application, talvoro::ui::systemUiLanguage());

  std::vector<std::string> arguments(argv + 1, argv + argc);
  const talvoro::ui::StartupArgument startup = talvoro::ui::parseStartupArgument(arguments);
  if (startup.tooLong) {
    QMessageBox::warning(nullptr, QStringLiteral("Talvoro"),
                         talvoro::ui::windowText(talvoro::ui::WindowText::startupPathTooLong,
                                                 talvoro::ui::systemUiLanguage()));
  }

  // In place before the window opens the sound output (and SDL looks for handlers).
  talvoro::ui::TerminationSignal termination;
  talvoro::ui::EditorWindow window(startup.path);
  QObject::connect(&termination, &talvoro::ui::TerminationSignal::requested, &window,
                   &talvoro::ui::EditorWindow::closeAtOnce);
  window.startSession(talvoro::ui::RecoveryFile::defaultFolder());
  return application.exec();
}
