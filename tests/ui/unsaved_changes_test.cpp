// No lost work on the real window: the title's mark, the save question before
// quitting or opening another file with each answer, and the recovery file
// written after an edit and offered on the next start.
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>
#include <filesystem>
#include <string>

#include "modal_answerer.h"
#include "support/scripted_host.h"
#include "support/wav_fixture.h"
#include "ui/editor_window.h"
#include "ui/termination_signal.h"
#include "ui_test_suites.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

namespace {

// Opens `wav` through the WAV command and saves it as `project`.
void openAndSave(EditorWindow& window, ModalAnswerer& answerer, const std::string& wav,
                 const std::string& project) {
  answerer.expect(chooseFile(QString::fromStdString(wav)));
  window.onCommand(ui::menu::openWave);
  QVERIFY(window.document());
  std::filesystem::remove(project);
  answerer.expect(chooseFile(QString::fromStdString(project)));
  window.onCommand(ui::menu::saveProjectAs);
  QCOMPARE(window.documentPath(), project);
}

// An edit the file does not hold yet.
void registerSyllable(EditorWindow& window, float from, float to) {
  window.setSelection({from, to});
  window.onCommand(ui::controlId::registerSyllable);
}

QString titleOf(const std::string& path, bool modified) {
  return QString::fromStdString("Talvoro [" + path + "]" + (modified ? " *" : ""));
}

int usedSyllables(const VoiceProject& p) { return p.syllables().usedCount(); }

// A process id no running process has (above the kernel's largest).
constexpr const char* endedRun = "4194999";

}  // namespace

class UnsavedChangesTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void titleMarksChangesTheFileDoesNotHold();
  void questionBeforeReplacingTheDocument_data();
  void questionBeforeReplacingTheDocument();
  void failedSaveCancelsTheQuit();
  void recoveryWrittenAndOfferedOnTheNextStart();
  void terminationSignalKeepsTheChangesAndCloses();
  void recoveryOfferedAlsoOverAStartupDocument();
  void theProgramEndsCleanlyOnATerminationSignal();
  void failedRecoveryWriteIsToldInTheStatusBar();

 private:
  TempDir dir_;
  std::string wav_;
  std::string project_;
};

// Only the recording is written here; the project path stays a bare name until a test saves to it.
// One second of sound is enough for the ranges up to 0.7 s used below.
void UnsavedChangesTest::initTestCase() {
  wav_ = dir_.path("take.wav");
  project_ = dir_.path("take.tlo");
  QVERIFY(writeFile(wav_, steadyNoteWav(1.0)));
}

void UnsavedChangesTest::titleMarksChangesTheFileDoesNotHold() {
  EditorWindow window;
  ModalAnswerer answerer;
  answerer.expect(chooseFile(QString::fromStdString(wav_)));
  window.onCommand(ui::menu::openWave);
  // A freshly analysed recording holds no work of the user's.
  QCOMPARE(window.windowTitle(), titleOf(wav_, false));
  registerSyllable(window, 0.3f, 0.5f);
  QCOMPARE(window.windowTitle(), titleOf(wav_, true));
  std::filesystem::remove(project_);
  answerer.expect(chooseFile(QString::fromStdString(project_)));
  window.onCommand(ui::menu::saveProjectAs);
  QCOMPARE(window.windowTitle(), titleOf(project_, false));
  registerSyllable(window, 0.6f, 0.7f);
  QCOMPARE(window.windowTitle(), titleOf(project_, true));
  // Back at the saved point of the history the mark goes; forward it returns.
  window.onCommand(ui::menu::undo);
  QCOMPARE(window.windowTitle(), titleOf(project_, false));
  window.onCommand(ui::menu::redo);
  QCOMPARE(window.windowTitle(), titleOf(project_, true));
  window.onCommand(ui::menu::saveProject);
  QCOMPARE(window.windowTitle(), titleOf(project_, false));
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void UnsavedChangesTest::questionBeforeReplacingTheDocument_data() {
  QTest::addColumn<int>("command");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("replaced");
  QTest::addColumn<bool>("saved");
  for (const int command : {ui::menu::exitProgram, ui::menu::openWave, ui::menu::openProject}) {
    const QByteArray name = command == ui::menu::exitProgram ? "quit"
                            : command == ui::menu::openWave  ? "open WAV"
                                                             : "open project";
    QTest::newRow(name + ", save") << command << int(QMessageBox::Save) << true << true;
    QTest::newRow(name + ", don't save") << command << int(QMessageBox::Discard) << true << false;
    QTest::newRow(name + ", cancel") << command << int(QMessageBox::Cancel) << false << false;
  }
}

void UnsavedChangesTest::questionBeforeReplacingTheDocument() {
  QFETCH(int, command);
  QFETCH(int, answer);
  QFETCH(bool, replaced);
  QFETCH(bool, saved);
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  ModalAnswerer answerer;
  openAndSave(window, answerer, wav_, project_);
  registerSyllable(window, 0.3f, 0.5f);
  const VoiceProject* edited = window.document();

  QString question;
  QStringList buttons;
  answerer.expect([&](QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
    }
    clickMessageButton(answer, &question)(modal);
  });
  const std::string other = command == ui::menu::openWave ? wav_ : project_;
  if (replaced && command != ui::menu::exitProgram) {
    answerer.expect(chooseFile(QString::fromStdString(other)));
  }
  window.onCommand(command);

  QCOMPARE(question, QString::fromUtf8("変更を保存しますか？"));
  buttons.sort();
  QStringList expected{QString::fromUtf8("保存"), QString::fromUtf8("保存しない"),
                       QString::fromUtf8("キャンセル")};
  expected.sort();
  QCOMPARE(buttons, expected);
  QCOMPARE(answerer.pendingHandlers(), 0);
  QCOMPARE(answerer.unexpectedModals(), 0);
  if (command == ui::menu::exitProgram) {
    QCOMPARE(window.isVisible(), !replaced);
  } else {
    QCOMPARE(window.document() != edited, replaced);
  }
  // What the project file holds now: the edit only when 保存 was chosen.
  EditorWindow reader;
  answerer.expect(chooseFile(QString::fromStdString(project_)));
  reader.onCommand(ui::menu::openProject);
  QVERIFY(reader.document());
  QCOMPARE(usedSyllables(*reader.document()), saved ? 1 : 0);
}

// 保存 whose save fails keeps the window open with its changes.
void UnsavedChangesTest::failedSaveCancelsTheQuit() {
  EditorWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  ModalAnswerer answerer;
  // Its project file's folder goes away after the first save.
  const std::string folder = dir_.path("no such folder");
  std::filesystem::create_directory(folder);
  openAndSave(window, answerer, wav_, folder + "/take.tlo");
  std::filesystem::remove_all(folder);
  registerSyllable(window, 0.3f, 0.5f);
  answerer.expect(clickMessageButton(QMessageBox::Save));
  QString failure;
  answerer.expect(clickMessageButton(QMessageBox::Ok, &failure));
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
  QTRY_COMPARE(answerer.pendingHandlers(), 0);
  QVERIFY(failure.contains(QStringLiteral("no such folder")));
  QVERIFY(window.isVisible());
  QVERIFY(window.documentModified());
  QCOMPARE(answerer.unexpectedModals(), 0);
  // A cancelled Save As (no file yet) keeps it open too.
  EditorWindow unsaved;
  unsaved.show();
  QVERIFY(QTest::qWaitForWindowExposed(&unsaved));
  answerer.expect(chooseFile(QString::fromStdString(wav_)));
  unsaved.onCommand(ui::menu::openWave);
  QVERIFY(unsaved.documentPath().empty());
  registerSyllable(unsaved, 0.3f, 0.5f);
  answerer.expect(clickMessageButton(QMessageBox::Save));
  answerer.expect(cancelDialog());
  unsaved.close();
  QVERIFY(unsaved.isVisible());
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void UnsavedChangesTest::recoveryWrittenAndOfferedOnTheNextStart() {
  TempDir state;
  namespace fs = std::filesystem;
  const std::string own = state.path(std::to_string(::getpid()));
  std::vector<float> editedF0;
  {
    EditorWindow window;
    window.keepRecoveryIn(state.dir());
    QCOMPARE(window.recoveryTimer().interval(), 60 * 1000);
    QVERIFY(window.recoveryTimer().isActive());
    ModalAnswerer answerer;
    openAndSave(window, answerer, wav_, project_);
    window.writeRecovery();
    QVERIFY(!fs::exists(own + ".tlo"));  // nothing unsaved
    registerSyllable(window, 0.3f, 0.5f);
    window.setSelection({0.4f, 0.6f});
    answerer.expect(clickMessageButton(QMessageBox::Ok));
    window.onCommand(ui::menu::doubleF0);
    editedF0 = window.document()->tracks().f0();
    window.writeRecovery();
    QVERIFY(fs::exists(own + ".tlo"));
    // A save removes it; the next edit brings it back.
    window.onCommand(ui::menu::saveProject);
    QVERIFY(!fs::exists(own + ".tlo"));
    window.onCommand(ui::menu::undo);
    window.writeRecovery();
    QVERIFY(fs::exists(own + ".tlo"));
    editedF0 = window.document()->tracks().f0();
    // The run ends without its normal quit: its files stay under its id.
    fs::rename(own + ".tlo", state.path(std::string(endedRun) + ".tlo"));
    fs::rename(own + ".path", state.path(std::string(endedRun) + ".path"));
    QCOMPARE(answerer.unexpectedModals(), 0);
  }

  // Declined: the recovery is dropped and not offered again.
  {
    fs::copy_file(state.path(std::string(endedRun) + ".tlo"), state.path("kept.tlo.copy"));
    fs::copy_file(state.path(std::string(endedRun) + ".path"), state.path("kept.path.copy"));
    EditorWindow window;
    window.keepRecoveryIn(state.dir());
    ModalAnswerer answerer;
    answerer.expect(clickMessageButton(QMessageBox::No));
    window.offerRecovery();
    QCOMPARE(answerer.pendingHandlers(), 0);
    QVERIFY(!window.document());
    QVERIFY(!fs::exists(state.path(std::string(endedRun) + ".tlo")));
    window.offerRecovery();
    QCOMPARE(answerer.unexpectedModals(), 0);
    fs::rename(state.path("kept.tlo.copy"), state.path(std::string(endedRun) + ".tlo"));
    fs::rename(state.path("kept.path.copy"), state.path(std::string(endedRun) + ".path"));
  }

  // Accepted: the changes open as a modified document of the original file.
  EditorWindow window;
  window.keepRecoveryIn(state.dir());
  ModalAnswerer answerer;
  QString question;
  answerer.expect(clickMessageButton(QMessageBox::Yes, &question));
  window.offerRecovery();
  QCOMPARE(question, QString::fromUtf8("前回保存されなかった変更があります。復元しますか？"));
  QVERIFY(window.document());
  QCOMPARE(window.documentPath(), project_);
  QCOMPARE(window.windowTitle(), titleOf(project_, true));
  QVERIFY(window.documentModified());
  QCOMPARE(window.document()->tracks().f0(), editedF0);
  QCOMPARE(usedSyllables(*window.document()), 1);
  QVERIFY(!fs::exists(state.path(std::string(endedRun) + ".tlo")));
  // Saving writes the original file and leaves no recovery behind.
  window.onCommand(ui::menu::saveProject);
  QVERIFY(!window.documentModified());
  QVERIFY(fs::is_empty(state.dir()));
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void UnsavedChangesTest::failedRecoveryWriteIsToldInTheStatusBar() {
  TempDir state;
  // A regular file stands where a folder is needed, so no folder can be made below it and the
  // recovery write has to fail.
  const std::string notAFolder = state.path("file");
  QVERIFY(writeFile(notAFolder, {1}));
  EditorWindow window;
  window.keepRecoveryIn(notAFolder + "/talvoro");
  ModalAnswerer answerer;
  openAndSave(window, answerer, wav_, project_);
  registerSyllable(window, 0.3f, 0.5f);
  window.writeRecovery();
  // The failure is told in the status bar alone: no box may open, as the last check confirms. The
  // actual text is printed if the beginning does not match.
  QVERIFY2(QString::fromStdString(window.statusText())
               .startsWith(QString::fromUtf8("復元用ファイルを書けません: ")),
           window.statusText().c_str());
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void UnsavedChangesTest::terminationSignalKeepsTheChangesAndCloses() {
  namespace fs = std::filesystem;
  ui::TerminationSignal termination;
  QVERIFY(termination.installed());
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    for (const bool edited : {true, false}) {
      TempDir state;
      EditorWindow window;
      QObject::connect(&termination, &ui::TerminationSignal::requested, &window,
                       &EditorWindow::closeAtOnce);
      window.keepRecoveryIn(state.dir());
      ModalAnswerer answerer;
      openAndSave(window, answerer, wav_, project_);
      if (edited) registerSyllable(window, 0.3f, 0.5f);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QCOMPARE(::raise(signal), 0);
      // No question, whatever is unsaved.
      QTRY_VERIFY(!window.isVisible());
      QCOMPARE(answerer.unexpectedModals(), 0);
      const std::string own = state.path(std::to_string(::getpid()) + ".tlo");
      QCOMPARE(fs::exists(own), edited);
      if (edited) {
        // What the next start restores: the edit, under the document's own path.
        VoiceProject restored;
        QVERIFY(restored.loadProject(own));
        QCOMPARE(restored.syllables().usedCount(), 1);
        QCOMPARE(readTextFile(state.path(std::to_string(::getpid()) + ".path")), project_);
        restored.destroy();
      }
    }
  }
}

void UnsavedChangesTest::recoveryOfferedAlsoOverAStartupDocument() {
  namespace fs = std::filesystem;
  TempDir state;
  std::vector<float> editedF0;
  {
    EditorWindow window;
    window.keepRecoveryIn(state.dir());
    ModalAnswerer answerer;
    openAndSave(window, answerer, wav_, project_);
    registerSyllable(window, 0.3f, 0.5f);
    window.writeRecovery();
    const std::string own = state.path(std::to_string(::getpid()));
    fs::rename(own + ".tlo", state.path(std::string(endedRun) + ".tlo"));
    fs::rename(own + ".path", state.path(std::string(endedRun) + ".path"));
  }
  // Started with the project as its argument: the recovery is offered all the same.
  EditorWindow window(project_);
  QVERIFY(window.document());
  QCOMPARE(usedSyllables(*window.document()), 0);
  ModalAnswerer answerer;
  QString question;
  answerer.expect(clickMessageButton(QMessageBox::Yes, &question));
  window.startSession(state.dir());
  QCOMPARE(answerer.pendingHandlers(), 0);
  QCOMPARE(question, QString::fromUtf8("前回保存されなかった変更があります。復元しますか？"));
  QCOMPARE(usedSyllables(*window.document()), 1);
  QCOMPARE(window.documentPath(), project_);
  QVERIFY(window.documentModified());
  QVERIFY(!fs::exists(state.path(std::string(endedRun) + ".tlo")));
  QCOMPARE(answerer.unexpectedModals(), 0);
  window.history().stack().setClean();
}

namespace {

// Whether the process `pid` has a handler of its own for `signal` (the
// SigCgt mask of /proc/PID/status).
bool catches(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
    return (mask >> (signal - 1)) & 1u;
  }
  return false;
}

}  // namespace

void UnsavedChangesTest::theProgramEndsCleanlyOnATerminationSignal() {
  TempDir state;
  // The program opens a project at start, and with it the sound output.
  {
    EditorWindow window;
    ModalAnswerer answerer;
    openAndSave(window, answerer, wav_, project_);
  }
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  environment.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(state.dir()));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(state.dir()));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(TALVORO_PROGRAM), {QString::fromStdString(project_)});
  QVERIFY(program.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(catches(program.processId(), SIGTERM), 20000);
  QCOMPARE(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
  QVERIFY2(program.waitForFinished(20000), "the program did not end on SIGTERM");
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
}

std::unique_ptr<QObject> makeUnsavedChangesTest() { return std::make_unique<UnsavedChangesTest>(); }

}  // namespace talvoro::testing

#include "unsaved_changes_test.moc"
