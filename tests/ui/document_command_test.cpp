// The project lifecycle and the document commands on the real window, through
// the real dialogs, message boxes, WAV import, tracker, project file and
// playback (SDL's dummy driver).
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <cmath>

#include "modal_answerer.h"
#include "support/wav_fixture.h"
#include "ui/editor_window.h"
#include "ui/startup_argument.h"
#include "ui_test_suites.h"

using talvoro::ui::EditorWindow;
namespace ui = talvoro::ui;

namespace talvoro::testing {

namespace {

// 1.5 s of a sung-like vowel at 22050 Hz: 220 Hz with three harmonics,
// silent for the first and last 0.2 s.
std::vector<std::uint8_t> voiceWav() {
  WavSpec format;
  format.sampleRate = 22050;
  std::vector<std::int16_t> samples(22050 * 3 / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / 22050.0;
    if (t < 0.2 || t > 1.3) continue;
    const double phase = 2.0 * M_PI * 220.0 * t;
    samples[i] = static_cast<std::int16_t>(
        6000.0 * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase)));
  }
  return makeWav16(format, samples);
}

// Opens `wav` through menu::openWave with the dialog answered by `answerer`.
void openWaveByCommand(EditorWindow& window, ModalAnswerer& answerer, const std::string& wav,
                       FileDialogSeen* seen = nullptr) {
  answerer.expect(chooseFile(QString::fromStdString(wav), seen));
  window.onCommand(menu::openWave);
}

void expectNoDocument(EditorWindow& window) {
  QVERIFY(!window.project);
  QVERIFY(!window.playing);
  for (int id = controlId::first; id <= controlId::last; ++id) {
    if (QWidget* control = window.control(id)) QVERIFY(!control->isEnabled());
  }
  for (int id = menu::firstDocumentItem; id <= menu::lastDocumentItem; ++id)
    QVERIFY(!window.menuItem(id)->isEnabled());
}

}  // namespace

class DocumentCommandTest : public QObject {
  Q_OBJECT
 private slots:
  void openWaveThroughTheDialog();
  void failedLoadReturnsToNoDocument();
  void startWithQuotedPathContainingSpace();
  void failedStartupLoadKeepsDocumentUiDisabled();
  void saveAfterWaveAsksForName();
  void cancelledConfirmationChangesNothing();
  void registerAndDeleteSyllable();
  void playSelectionToTheEndAndStop();
  void followedCursorStaysInTheMiddle();
  void keyboardShortcuts();
  void missingSoundOutputIsReportedOnce();
};

void DocumentCommandTest::openWaveThroughTheDialog() {
  TempDir dir;
  const std::string wav = dir.path("voice take.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.projectPath = "/somewhere/old.tlo";
  ModalAnswerer answerer;
  // The progress notice is up and painted while the analysis runs.
  QString noticeText;
  QTimer noticeWatch;
  noticeWatch.setInterval(0);
  connect(&noticeWatch, &QTimer::timeout, [&] {
    const ui::ProgressNotice* notice = window.host().progressNotice();
    if (notice && notice->isVisible()) noticeText = notice->text();
  });
  noticeWatch.start();
  FileDialogSeen seen;
  openWaveByCommand(window, answerer, wav, &seen);
  noticeWatch.stop();
  QCOMPARE(noticeText, QString::fromUtf8("基本周波数計算中…"));
  QVERIFY(!window.host().progressNotice());
  QCOMPARE(seen.title, QString::fromUtf8("WAVE読込"));
  QCOMPARE(seen.nameFilters, (QStringList{"Wave files(*.wav)", "All Files(*.*)"}));
  QCOMPARE(seen.defaultSuffix, QStringLiteral("wav"));
  QVERIFY(seen.existingFileOnly);
  QCOMPARE(answerer.unexpectedModals(), 0);

  QVERIFY(window.project);
  QVERIFY(window.project->frameCount() > 100);
  QCOMPARE(window.windowTitle(), QString::fromStdString("Talvoro [" + wav + "]"));
  QVERIFY(window.projectPath.empty());
  QCOMPARE(window.shownScrollPos, 10);
  QCOMPARE(window.selStart, 0.0f);
  for (int id = controlId::first; id <= controlId::last; ++id) {
    if (QWidget* control = window.control(id))
      QCOMPARE(control->isEnabled(), id != controlId::zoomOut);
  }
  for (int id = menu::firstDocumentItem; id <= menu::lastDocumentItem; ++id)
    QVERIFY(window.menuItem(id)->isEnabled());
  // The F0 limits of the analysis appear in their edit boxes.
  QVERIFY(!window.host().editText(controlId::f0Floor).empty());
  // The next tick draws the views.
  window.onTimerTick();
  QCOMPARE(window.shownScrollPos, window.project->scrollPos);
}

void DocumentCommandTest::failedLoadReturnsToNoDocument() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  const std::string broken = dir.path("broken.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  QVERIFY(writeFile(broken, {'R', 'I', 'F', 'X', 0, 0, 0, 0}));
  EditorWindow window;
  ModalAnswerer answerer;
  openWaveByCommand(window, answerer, wav);
  QVERIFY(window.project);
  window.playing = true;  // as if a playback had been started

  QString message;
  bool documentHeldDuringLoad = true;
  answerer.expect(chooseFile(QString::fromStdString(broken)));
  answerer.expect([&](QWidget& modal) {
    // The ticks keep running under the box; the half-loaded project is not
    // the window's document yet, and the old one is gone.
    documentHeldDuringLoad = window.project != nullptr;
    window.onTimerTick();
    clickMessageButton(QMessageBox::Ok, &message)(modal);
  });
  window.onCommand(menu::openWave);
  QVERIFY(!message.isEmpty());
  QVERIFY(!documentHeldDuringLoad);
  expectNoDocument(window);
  QCOMPARE(window.windowTitle(), QStringLiteral("Talvoro"));
  QVERIFY(window.projectPath.empty());
  window.onTimerTick();  // nothing to draw, nothing breaks

  // The same through the project-open command: a file that is no project.
  answerer.expect(chooseFile(QString::fromStdString(broken)));
  answerer.expect(clickMessageButton(QMessageBox::Ok));
  window.onCommand(menu::openProject);
  expectNoDocument(window);
  QVERIFY(window.projectPath.empty());
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void DocumentCommandTest::startWithQuotedPathContainingSpace() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  const std::string project = dir.path("my song.tlo");
  QVERIFY(writeFile(wav, voiceWav()));
  {
    EditorWindow window;
    ModalAnswerer answerer;
    openWaveByCommand(window, answerer, wav);
    QVERIFY(window.project);
    // Saving without a project path asks for a name (save as, through save).
    FileDialogSeen seen;
    answerer.expect(chooseFile(QString::fromStdString(dir.path("my song")), &seen));
    window.onCommand(menu::saveProject);
    QCOMPARE(seen.title, QString::fromUtf8("ファイルを保存する"));
    QVERIFY(seen.save);
    QVERIFY(seen.confirmsOverwrite);
    QCOMPARE(seen.defaultSuffix, QStringLiteral("tlo"));
    QCOMPARE(window.projectPath, project);
    QCOMPARE(answerer.unexpectedModals(), 0);
  }
  const ui::StartupArgument startup = ui::parseStartupArgument({"\"" + project + "\""});
  EditorWindow window(startup.path);
  QVERIFY(window.project);
  QCOMPARE(window.projectPath, project);
  QCOMPARE(window.windowTitle(), QString::fromStdString("Talvoro [" + project + "]"));
  // After a start-up load the zoom-out button stays enabled.
  for (int id = controlId::first; id <= controlId::last; ++id) {
    if (QWidget* control = window.control(id)) QVERIFY(control->isEnabled());
  }
  QCOMPARE(window.shownScrollPos, 10);
}

void DocumentCommandTest::failedStartupLoadKeepsDocumentUiDisabled() {
  TempDir dir;
  const std::string missing = dir.path("missing.tlo");
  ModalAnswerer answerer;
  answerer.expect(clickMessageButton(QMessageBox::Ok));
  EditorWindow window(missing);
  expectNoDocument(window);
  QCOMPARE(window.projectPath, missing);
  QCOMPARE(answerer.answered(), 1);

  // A WAV opened afterwards starts without a project path.
  const std::string wav = dir.path("voice.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  openWaveByCommand(window, answerer, wav);
  QVERIFY(window.project);
  QVERIFY(window.projectPath.empty());
}

void DocumentCommandTest::saveAfterWaveAsksForName() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  EditorWindow window;
  ModalAnswerer answerer;
  openWaveByCommand(window, answerer, wav);
  answerer.expect(chooseFile(QString::fromStdString(dir.path("first.tlo"))));
  window.onCommand(menu::saveProjectAs);
  QCOMPARE(window.projectPath, dir.path("first.tlo"));

  // Open that project, then a WAV: saving asks again instead of overwriting.
  answerer.expect(chooseFile(QString::fromStdString(dir.path("first.tlo"))));
  window.onCommand(menu::openProject);
  QVERIFY(window.project);
  QVERIFY(!window.control(controlId::zoomOut)->isEnabled());
  openWaveByCommand(window, answerer, wav);
  FileDialogSeen seen;
  answerer.expect(cancelDialog(&seen));
  window.onCommand(menu::saveProject);
  QCOMPARE(seen.title, QString::fromUtf8("ファイルを保存する"));
  QVERIFY(window.projectPath.empty());
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void DocumentCommandTest::cancelledConfirmationChangesNothing() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  EditorWindow window;
  ModalAnswerer answerer;
  openWaveByCommand(window, answerer, wav);
  VoiceProject& p = *window.project;
  window.selStart = 0.4f;
  window.selEnd = 1.0f;
  const std::vector<float> f0 = p.f0Track;
  const std::vector<std::int8_t> volume = p.volumeTrack;
  const char* texts[] = {
      "選択範囲のＦ０の値を0にします\n\nよろしいですか？",
      "選択範囲の音量の値を0にします\n\nよろしいですか？",
      "選択範囲のＦ０の値を倍にします\n(オクターブを上げる)\n\nよろしいですか？",
      "選択範囲のＦ０の値を半分にします\n(オクターブを下げる)\n\nよろしいですか？",
      "音量を再計算しなおします\n\nよろしいですか？",
  };
  for (int id = menu::clearF0; id <= menu::recalcVolume; ++id) {
    QString text;
    QString caption;
    QWidget* parent = nullptr;
    answerer.expect(clickMessageButton(QMessageBox::Cancel, &text, &caption, &parent));
    window.menuItem(id)->trigger();
    QCOMPARE(text, QString::fromUtf8(texts[id - menu::clearF0]));
    QCOMPARE(caption, QStringLiteral("Talvoro"));
    QCOMPARE(parent, &window);
    QCOMPARE(p.f0Track, f0);
    QCOMPARE(p.volumeTrack, volume);
  }
  // OK proceeds: the F0 of the selection becomes 0.
  answerer.expect(clickMessageButton(QMessageBox::Ok));
  window.onCommand(menu::clearF0);
  QCOMPARE(p.f0Track[60], 0.0f);
  QCOMPARE(p.f0Track[20], f0[20]);
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void DocumentCommandTest::registerAndDeleteSyllable() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  EditorWindow window;
  ModalAnswerer answerer;
  openWaveByCommand(window, answerer, wav);
  VoiceProject& p = *window.project;
  window.selStart = 0.3f;
  window.selEnd = 0.6f;
  window.host().setEditText(controlId::lyric, "あ");
  static_cast<QPushButton*>(window.control(controlId::registerSyllable))->click();
  QCOMPARE(p.syllables[0].start, 30);
  QCOMPARE(p.syllables[0].end, 60);
  p.selectedSyllable = 0;
  static_cast<QPushButton*>(window.control(controlId::deleteSyllable))->click();
  QCOMPARE(p.syllables[0].start, -1);
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void DocumentCommandTest::playSelectionToTheEndAndStop() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  EditorWindow window;
  ModalAnswerer answerer;
  openWaveByCommand(window, answerer, wav);
  VoiceProject& p = *window.project;
  window.selStart = window.selEnd = 1.0f;
  window.onCommand(controlId::playSelection);
  QVERIFY(window.playing);
  QCOMPARE(p.playFrom, 1.0);
  QCOMPARE(p.playTo, static_cast<double>(p.duration));
  window.onTimerTick();
  QVERIFY(window.cursorX >= 34 && window.cursorX <= 34 + 753);
  window.onCommand(controlId::stop);
  QVERIFY(!window.playing);

  window.selStart = window.selEnd = 0.5f;
  window.onCommand(controlId::playBefore);
  QVERIFY(window.playing);
  QCOMPARE(p.playFrom, 0.0);
  QCOMPARE(p.playTo, 0.5);
  // A failed open during playback ends in the no-document state.
  answerer.expect(cancelDialog());
  window.onCommand(menu::openProject);  // cancelled: nothing changes
  QVERIFY(window.playing);
  QVERIFY(writeFile(dir.path("bad.tlo"), {1, 2, 3}));
  answerer.expect(chooseFile(QString::fromStdString(dir.path("bad.tlo"))));
  answerer.expect(clickMessageButton(QMessageBox::Ok));
  window.onCommand(menu::openProject);
  expectNoDocument(window);
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void DocumentCommandTest::followedCursorStaysInTheMiddle() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  EditorWindow window;
  ModalAnswerer answerer;
  openWaveByCommand(window, answerer, wav);
  static_cast<QPushButton*>(window.control(controlId::follow))->click();
  QVERIFY(window.host().isChecked(controlId::follow));
  window.selStart = window.selEnd = 0.0f;
  window.onCommand(controlId::playSelection);
  QVERIFY(window.playing);
  window.onTimerTick();
  QCOMPARE(window.cursorX, 411);
  QVERIFY(window.project->followPlayback);
  // The playback ends by itself; the tick notices it.
  QTRY_VERIFY_WITH_TIMEOUT(!window.playing, 10000);
}

// Without a sound output the user hears about it once, not at every open.
void DocumentCommandTest::missingSoundOutputIsReportedOnce() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  int attempts = 0;
  EditorWindow::Options options{ui::UiLanguage::japanese, {}};
  options.openSoundDevice = [&attempts](Host&) -> std::unique_ptr<SoundDevice> {
    ++attempts;
    return nullptr;
  };
  EditorWindow window(std::string(), options);
  ModalAnswerer answerer;
  for (int open = 0; open < 2; ++open) {
    openWaveByCommand(window, answerer, wav);
    QTRY_COMPARE(answerer.answered(), open + 1);
    QVERIFY(window.project);
  }
  QCOMPARE(attempts, 1);
}

void DocumentCommandTest::keyboardShortcuts() {
  EditorWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  ModalAnswerer answerer;
  FileDialogSeen seen;
  answerer.expect(cancelDialog(&seen));
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  QTRY_COMPARE(answerer.answered(), 1);
  QCOMPARE(seen.title, QString::fromUtf8("ファイルを開く"));
  QCOMPARE(seen.nameFilters, (QStringList{"Talvoro files(*.tlo)", "All Files(*.*)"}));
  QCOMPARE(seen.defaultSuffix, QStringLiteral("tlo"));
  QVERIFY(seen.existingFileOnly);
  QCOMPARE(seen.parent, &window);
  QVERIFY(!window.project);
  // Saving is grayed without a document: Ctrl+S does nothing.
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  QTest::qWait(50);
  QCOMPARE(answerer.answered() + answerer.unexpectedModals(), 1);
  // The menus' mnemonics: Alt+H opens the help menu.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QMenu* help = window.menuBar()->actions().at(2)->menu();
  QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
  QTRY_VERIFY(help->isVisible());
  help->close();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
  QTRY_VERIFY(!window.isVisible());
}

std::unique_ptr<QObject> makeDocumentCommandTest() {
  return std::make_unique<DocumentCommandTest>();
}

}  // namespace talvoro::testing

#include "document_command_test.moc"
