// The project lifecycle and the document commands on the real window, through
// the real dialogs, message boxes, WAV import, tracker, project file and
// playback (SDL's dummy driver).
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>
#include <clocale>
#include <cmath>
#include <filesystem>

#include "modal_answerer.h"
#include "playback/sdl_sound_device.h"
#include "support/track_frames.h"
#include "support/wav_fixture.h"
#include "ui/editor_window.h"
#include "ui/startup_argument.h"
#include "ui_test_suites.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

namespace {

// 1.5 s of a sung-like vowel at 22050 Hz: 220 Hz with three harmonics,
// silent for the first and last 0.2 s.
std::vector<std::uint8_t> voiceWav() {
  WavFormat format;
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

// Opens `wav` through ui::menu::openWave with the dialog answered by `answerer`.
void openWaveByCommand(EditorWindow& window, ModalAnswerer& answerer, const std::string& wav,
                       FileDialogSeen* seen = nullptr) {
  answerer.expect(chooseFile(QString::fromStdString(wav), seen));
  window.onCommand(ui::menu::openWave);
}

// The same zoom, scroll, edges, caches and pictures.
bool sameView(const view::ViewState& a, const view::ViewState& b) {
  const Surface* pictures[][2] = {
      {&a.waveSurface(), &b.waveSurface()},         {&a.rulerSurface(), &b.rulerSurface()},
      {&a.syllableSurface(), &b.syllableSurface()}, {&a.f0Surface(), &b.f0Surface()},
      {&a.f0AxisSurface(), &b.f0AxisSurface()},     {&a.volumeSurface(), &b.volumeSurface()},
  };
  for (const auto& picture : pictures) {
    if (picture[0]->pixels != picture[1]->pixels) return false;
  }
  return a.zoom() == b.zoom() && a.maxZoom() == b.maxZoom() && a.scrollSteps() == b.scrollSteps() &&
         a.columnsPerPixel() == b.columnsPerPixel() && a.selLeftX() == b.selLeftX() &&
         a.selRightX() == b.selRightX() && a.sylLeftX() == b.sylLeftX() &&
         a.sylRightX() == b.sylRightX() && a.f0AxisTopHz() == b.f0AxisTopHz() &&
         a.f0AxisBottomHz() == b.f0AxisBottomHz() && a.pixelWaveMinY() == b.pixelWaveMinY() &&
         a.pixelWaveMaxY() == b.pixelWaveMaxY() && a.pixelF0Y() == b.pixelF0Y() &&
         a.pixelVolumeY() == b.pixelVolumeY();
}

void expectNoDocument(EditorWindow& window) {
  QVERIFY(!window.document());
  QVERIFY(!window.isPlaying());
  for (int id = ui::controlId::first; id <= ui::controlId::last; ++id) {
    if (QWidget* control = window.control(id)) QVERIFY(!control->isEnabled());
  }
  for (int id = ui::menu::firstDocumentItem; id <= ui::menu::lastDocumentItem; ++id)
    QVERIFY(!window.menuItem(id)->isEnabled());
}

// A window with voiceWav() opened through the dialog, read from "voice.wav"
// in a temporary folder the test may use for its own files.
struct OpenedVoice {
  OpenedVoice() {
    QVERIFY(writeFile(wav, voiceWav()));
    openWaveByCommand(window, answerer, wav);
  }
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  EditorWindow window;
  ModalAnswerer answerer;
};

}  // namespace

class DocumentCommandTest : public QObject {
  Q_OBJECT
 private slots:
  void openWaveThroughTheDialog();
  void trackerMessagesFollowTheClosedNotice();
  void failedLoadReturnsToNoDocument();
  void failedOpenKeepsTheOpenDocument();
  void failedSaveAsKeepsThePath();
  void refusedF0LimitsAreExplained();
  void f0LimitBoxesUnderACommaLocale();
  void startWithQuotedPathContainingSpace();
  void failedStartupLoadKeepsDocumentUiDisabled();
  void saveAfterWaveAsksForName();
  void cancelledConfirmationChangesNothing();
  void octaveCheckAsksFixesAndReports();
  void registerAndDeleteSyllable();
  void playSelectionToTheEndAndStop();
  void followedCursorStaysInTheMiddle();
  void playingAChangedRecordingKeepsTheDocument();
  void keyboardShortcuts();
  void missingSoundOutputIsReportedOnce();
  void soundOutputIsOpenedOnceForTheWindow();
};

void DocumentCommandTest::openWaveThroughTheDialog() {
  TempDir dir;
  const std::string wav = dir.path("voice take.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  // A project named at start-up that did not load leaves its path behind.
  ModalAnswerer answerer;
  answerer.expect(clickMessageButton(QMessageBox::Ok));
  EditorWindow window("/somewhere/old.tlo", {ui::UiLanguage::japanese, {}});
  QCOMPARE(window.documentPath(), std::string("/somewhere/old.tlo"));
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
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
  QCOMPARE(
      seen.nameFilters,
      (QStringList{QString::fromUtf8("音声ファイル (*.wav *.flac *.aif *.aiff *.ogg *.opus *.mp3)"),
                   "Wave files(*.wav)", "All Files(*.*)"}));
  QCOMPARE(seen.defaultSuffix, QStringLiteral("wav"));
  QVERIFY(seen.existingFileOnly);
  QCOMPARE(answerer.unexpectedModals(), 0);

  QVERIFY(window.document());
  QVERIFY(window.document()->frameCount() > 100);
  QCOMPARE(window.windowTitle(), QString::fromStdString("Talvoro [" + wav + "]"));
  QVERIFY(window.documentPath().empty());
  QCOMPARE(window.selection(), ui::Selection{});
  for (int id = ui::controlId::first; id <= ui::controlId::last; ++id) {
    if (QWidget* control = window.control(id))
      QCOMPARE(control->isEnabled(), id != ui::controlId::zoomOut);
  }
  for (int id = ui::menu::firstDocumentItem; id <= ui::menu::lastDocumentItem; ++id)
    QVERIFY(window.menuItem(id)->isEnabled());
  // The F0 limits of the analysis appear in their edit boxes.
  QVERIFY(!window.host().editText(ui::controlId::f0Floor).empty());
  // The next tick draws the views and sets the scroll bar.
  window.view().setScrollSteps(1);
  window.onTimerTick();
  QCOMPARE(window.scrollBar().value(), 1);
}

// The tracker's own messages (here the capped prediction order of a 100 kHz
// recording) are shown with the import's other messages once the progress
// notice has closed, not while it is still open.
void DocumentCommandTest::trackerMessagesFollowTheClosedNotice() {
  TempDir dir;
  const std::string wav = dir.path("fast.wav");
  WavFormat format;
  format.sampleRate = 100000;
  std::vector<std::int16_t> samples(50000);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(0.0314 * static_cast<double>(i)));
  }
  QVERIFY(writeFile(wav, makeWav16(format, samples)));
  EditorWindow window;
  ModalAnswerer answerer;
  QStringList texts;
  bool shownUnderTheNotice = false;
  answerer.expect(chooseFile(QString::fromStdString(wav)));
  for (int box = 0; box < 100; ++box) {
    answerer.expect([&](QWidget& modal) {
      shownUnderTheNotice |= window.host().progressNotice() != nullptr;
      QString text;
      clickMessageButton(QMessageBox::Ok, &text)(modal);
      texts.push_back(text);
    });
  }
  window.onCommand(ui::menu::openWave);
  QVERIFY(window.document());
  QVERIFY(!texts.isEmpty());
  for (const QString& text : texts) {
    QCOMPARE(text, QStringLiteral("Optimim order (102) exceeds that allowable (100); reduce Fs"));
  }
  QVERIFY(!shownUnderTheNotice);
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void DocumentCommandTest::failedLoadReturnsToNoDocument() {
  TempDir dir;
  const std::string broken = dir.path("broken.wav");
  QVERIFY(writeFile(broken, {'R', 'I', 'F', 'X', 0, 0, 0, 0}));
  ModalAnswerer answerer;
  answerer.expect(clickMessageButton(QMessageBox::Ok));  // the start-up file is not there
  EditorWindow window("/somewhere/old.tlo");
  QCOMPARE(window.documentPath(), std::string("/somewhere/old.tlo"));
  QString message;
  answerer.expect(chooseFile(QString::fromStdString(broken)));
  answerer.expect([&](QWidget& modal) {
    // The ticks keep running under the box; the half-loaded project is not
    // the window's document.
    QVERIFY(!window.document());
    window.onTimerTick();
    clickMessageButton(QMessageBox::Ok, &message)(modal);
  });
  window.onCommand(ui::menu::openWave);
  QVERIFY(!message.isEmpty());
  expectNoDocument(window);
  QCOMPARE(window.windowTitle(), QStringLiteral("Talvoro"));
  QVERIFY(window.documentPath().empty());
  window.onTimerTick();  // nothing to draw, nothing breaks

  // The same through the project-open command: a file that is no project.
  answerer.expect(chooseFile(QString::fromStdString(broken)));
  answerer.expect(clickMessageButton(QMessageBox::Ok));
  window.onCommand(ui::menu::openProject);
  expectNoDocument(window);
  QVERIFY(window.documentPath().empty());
  QCOMPARE(answerer.unexpectedModals(), 0);
}

// Opening a file that does not load leaves the open document, its unsaved
// edits and the window as they were, for a WAV import and a project load.
void DocumentCommandTest::failedOpenKeepsTheOpenDocument() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  const std::string project = dir.path("song.tlo");
  QVERIFY(writeFile(wav, voiceWav()));
  QVERIFY(writeFile(dir.path("broken.wav"), {'R', 'I', 'F', 'X', 0, 0, 0, 0}));
  QVERIFY(writeFile(dir.path("damaged.tlo"), {'t', 'l', 'o', '0', '0', '.', '0', '9', 0, 0}));
  // A project whose recording is not a WAV file: it fails after its F0
  // limits have been written into the boxes.
  {
    EditorWindow other;
    ModalAnswerer answerer;
    openWaveByCommand(other, answerer, wav);
    F0Params settings = other.document()->tracks().settings();
    settings.f0FloorHz = 70.0f;
    setSettings(other.document()->tracks(), settings);
    QVERIFY(other.document()->saveProject(dir.path("moved.tlo")).done);
    QVERIFY(writeFile(wav + ".kept", readFile(wav)));
  }
  struct Case {
    int command;
    const char* file;
  };
  const Case cases[] = {{ui::menu::openWave, "broken.wav"},
                        {ui::menu::openProject, "damaged.tlo"},
                        {ui::menu::openProject, "moved.tlo"}};
  for (const Case& c : cases) {
    const QByteArray name = QByteArray::number(c.command) + " " + c.file;
    EditorWindow window;
    ModalAnswerer answerer;
    openWaveByCommand(window, answerer, wav);
    std::filesystem::remove(project);  // no question about replacing it
    answerer.expect(chooseFile(QString::fromStdString(project)));
    window.onCommand(ui::menu::saveProjectAs);
    QCOMPARE(window.documentPath(), project);
    VoiceProject* open = window.document();
    window.setSelection({0.4f, 0.6f});
    answerer.expect(clickMessageButton(QMessageBox::Ok));
    window.onCommand(ui::menu::clearF0);  // an unsaved edit
    const std::vector<float> edited = open->tracks().f0();
    window.host().setEditText(ui::controlId::f0Floor, "90");
    const QString title = window.windowTitle();
    // Its view zoomed in, scrolled and drawn there.
    window.zoomIn();
    window.view().setScrollSteps(window.view().scrollSteps() + 3);
    window.onTimerTick();
    QVERIFY(window.view().zoom() == 1);
    const view::ViewState shown = window.view();
    window.onCommand(ui::controlId::playSelection);
    QVERIFY2(window.isPlaying(), name);

    if (std::string(c.file) == "moved.tlo") {
      // Its recording is replaced by something that is not a WAV file.
      QVERIFY(writeFile(wav, {'R', 'I', 'F', 'X', 0, 0, 0, 0}));
    }
    bool heldDuringLoad = false;
    // The unsaved edit brings the save question first; it is not saved.
    answerer.expect(clickMessageButton(QMessageBox::Discard));
    answerer.expect(chooseFile(QString::fromStdString(dir.path(c.file))));
    answerer.expect([&](QWidget& modal) {
      heldDuringLoad = window.document() == open;
      window.onTimerTick();
      clickMessageButton(QMessageBox::Ok)(modal);
    });
    window.onCommand(c.command);
    QVERIFY(writeFile(wav, readFile(wav + ".kept")));

    QVERIFY2(heldDuringLoad, name);
    QVERIFY2(window.document() == open, name);
    QVERIFY2(open->tracks().f0() == edited, name);
    QVERIFY2(!window.isPlaying(), name);
    QCOMPARE(window.documentPath(), project);
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(window.host().editText(ui::controlId::f0Floor), std::string("90"));
    QCOMPARE(window.selection().startSeconds, 0.4f);
    QVERIFY2(sameView(window.view(), shown), name);
    for (int id = ui::menu::firstDocumentItem; id <= ui::menu::lastDocumentItem; ++id) {
      QVERIFY2(window.menuItem(id)->isEnabled(), name);
    }
    QVERIFY2(window.control(ui::controlId::playSelection)->isEnabled(), name);
    // The document still plays: the sound device came back to it.
    window.onCommand(ui::controlId::playSelection);
    QVERIFY2(window.isPlaying(), name);
    window.onCommand(ui::controlId::stop);
    QCOMPARE(answerer.unexpectedModals(), 0);
  }
}

// A Save As that fails keeps the file Save writes to, and says which file
// could not be written and why.
void DocumentCommandTest::failedSaveAsKeepsThePath() {
  OpenedVoice voice;
  const std::string first = voice.dir.path("first.tlo");
  voice.answerer.expect(chooseFile(QString::fromStdString(first)));
  voice.window.onCommand(ui::menu::saveProjectAs);
  QCOMPARE(voice.window.documentPath(), first);
  const QString title = voice.window.windowTitle();

  const std::string nowhere = voice.dir.path("missing/take.tlo");
  QString message;
  QString caption;
  voice.answerer.expect(chooseFile(QString::fromStdString(nowhere)));
  voice.answerer.expect(clickMessageButton(QMessageBox::Ok, &message, &caption));
  voice.window.onCommand(ui::menu::saveProjectAs);
  QCOMPARE(message, QString::fromStdString("ファイルが保存できません:2 " + nowhere +
                                           " (No such file or directory)"));
  QCOMPARE(caption, QString::fromUtf8("ファイル保存"));
  QCOMPARE(voice.window.documentPath(), first);
  QCOMPARE(voice.window.windowTitle(), title);

  // Save still writes the old file, without a message.
  std::filesystem::remove(first);
  voice.window.onCommand(ui::menu::saveProject);
  QVERIFY(std::filesystem::exists(first));
  QCOMPARE(voice.answerer.unexpectedModals(), 0);
  QCOMPARE(voice.answerer.pendingHandlers(), 0);
}

// Limits the tracker would refuse are named before re-analysis starts; the
// tracker does not run and the F0 track stays as it was.
void DocumentCommandTest::refusedF0LimitsAreExplained() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  struct Case {
    ui::UiLanguage language;
    const char* floor;
    const char* ceiling;
    const char* message;
  };
  const ui::UiLanguage ja = ui::UiLanguage::japanese;
  const ui::UiLanguage zh = ui::UiLanguage::simplifiedChinese;
  const Case cases[] = {
      {ja, "abc", "800", "最小の「abc」は数値ではありません"},
      {ja, "100", "", "最大の「」は数値ではありません"},
      {ja, "0", "800", "最小は2.205 Hz以上にしてください（サンプリング周波数22050 Hzの1/10000）"},
      {ja, "100", "11025", "最大は11025 Hz未満にしてください（サンプリング周波数22050 Hzの半分）"},
      {ja, "500", "300", "最小(500 Hz)は最大(300 Hz)より小さくしてください"},
      {ja, "300.5", "300.5", "最小(300.5 Hz)は最大(300.5 Hz)より小さくしてください"},
      {zh, "x", "800", "最小值「x」不是数字"},
      {zh, "100", "nan", "最大值「nan」不是数字"},
      {zh, "-1", "800", "最小值须不低于2.205 Hz（采样率22050 Hz的1/10000）"},
      {zh, "100", "20000", "最大值须低于11025 Hz（采样率22050 Hz的一半）"},
      {zh, "800", "100", "最小值(800 Hz)须小于最大值(100 Hz)"},
  };
  for (const Case& c : cases) {
    EditorWindow window(std::string(), {c.language, {}});
    ModalAnswerer answerer;
    openWaveByCommand(window, answerer, wav);
    const std::vector<float> f0 = window.document()->tracks().f0();
    window.host().setEditText(ui::controlId::f0Floor, c.floor);
    window.host().setEditText(ui::controlId::f0Ceiling, c.ceiling);
    QString message;
    QString caption;
    QWidget* owner = nullptr;
    answerer.expect(clickMessageButton(QMessageBox::Ok, &message, &caption, &owner));
    bool trackerRan = false;
    QTimer noticeWatch;
    noticeWatch.setInterval(0);
    connect(&noticeWatch, &QTimer::timeout,
            [&] { trackerRan |= window.host().progressNotice() != nullptr; });
    noticeWatch.start();
    static_cast<QPushButton*>(window.control(ui::controlId::retrack))->click();
    noticeWatch.stop();
    QCOMPARE(message, QString::fromUtf8(c.message));
    QCOMPARE(caption, QStringLiteral("Talvoro"));
    QCOMPARE(owner, &window);
    QVERIFY(!trackerRan);
    QVERIFY(window.document()->tracks().f0() == f0);
    QCOMPARE(window.host().editText(ui::controlId::f0Floor), std::string(c.floor));
    QCOMPARE(answerer.unexpectedModals(), 0);
  }

  // Accepted limits run the tracker without a message.
  EditorWindow window;
  ModalAnswerer answerer;
  openWaveByCommand(window, answerer, wav);
  const int answered = answerer.answered();
  window.host().setEditText(ui::controlId::f0Floor, "150");
  window.host().setEditText(ui::controlId::f0Ceiling, "600");
  window.onCommand(ui::controlId::retrack);
  QCOMPARE(window.document()->tracks().settings().f0FloorHz, 150.0f);
  QCOMPARE(answerer.answered(), answered);
  QCOMPARE(answerer.unexpectedModals(), 0);
}

// With a locale whose decimal mark is a comma in force (numbers included),
// the limit boxes still show and read whole hertz and a '.'.
void DocumentCommandTest::f0LimitBoxesUnderACommaLocale() {
  // Puts the test program's locale back however the test ends.
  struct LocaleBack {
    std::string previous = std::setlocale(LC_ALL, nullptr);
    ~LocaleBack() { std::setlocale(LC_ALL, previous.c_str()); }
  } back;
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    QSKIP("de_DE.UTF-8 is not installed (scripts/setup.sh)");
  OpenedVoice voice;
  QCOMPARE(voice.window.host().editText(ui::controlId::f0Floor), std::string("100"));
  QCOMPARE(voice.window.host().editText(ui::controlId::f0Ceiling), std::string("800"));
  voice.window.host().setEditText(ui::controlId::f0Floor, "150.5");
  voice.window.host().setEditText(ui::controlId::f0Ceiling, "600.25");
  voice.window.onCommand(ui::controlId::retrack);
  QCOMPARE(voice.window.document()->tracks().settings().f0FloorHz, 150.5f);
  QCOMPARE(voice.window.document()->tracks().settings().f0CeilingHz, 600.25f);
  QCOMPARE(voice.answerer.unexpectedModals(), 0);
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
    QVERIFY(window.document());
    // Saving without a project path asks for a name (save as, through save).
    FileDialogSeen seen;
    answerer.expect(chooseFile(QString::fromStdString(dir.path("my song")), &seen));
    window.onCommand(ui::menu::saveProject);
    QCOMPARE(seen.title, QString::fromUtf8("ファイルを保存する"));
    QVERIFY(seen.save);
    QVERIFY(seen.confirmsOverwrite);
    QCOMPARE(seen.defaultSuffix, QStringLiteral("tlo"));
    QCOMPARE(window.documentPath(), project);
    QCOMPARE(window.windowTitle(), QString::fromStdString("Talvoro [" + project + "]"));
    QCOMPARE(answerer.unexpectedModals(), 0);
  }
  const ui::StartupArgument startup = ui::parseStartupArgument({"\"" + project + "\""});
  EditorWindow window(startup.path);
  QVERIFY(window.document());
  QCOMPARE(window.documentPath(), project);
  QCOMPARE(window.windowTitle(), QString::fromStdString("Talvoro [" + project + "]"));
  QCOMPARE(window.host().editText(ui::controlId::f0Floor), std::string("100"));
  QCOMPARE(window.host().editText(ui::controlId::f0Ceiling), std::string("800"));
  // After a start-up load the zoom-out button stays enabled.
  for (int id = ui::controlId::first; id <= ui::controlId::last; ++id) {
    if (QWidget* control = window.control(id)) QVERIFY(control->isEnabled());
  }
  // The first tick draws the views there and sets the scroll bar.
  window.view().setScrollSteps(1);
  window.onTimerTick();
  QCOMPARE(window.scrollBar().value(), 1);
}

void DocumentCommandTest::failedStartupLoadKeepsDocumentUiDisabled() {
  TempDir dir;
  const std::string missing = dir.path("missing.tlo");
  ModalAnswerer answerer;
  answerer.expect(clickMessageButton(QMessageBox::Ok));
  EditorWindow window(missing);
  expectNoDocument(window);
  QCOMPARE(window.documentPath(), missing);
  QCOMPARE(answerer.answered(), 1);

  // A WAV opened afterwards starts without a project path.
  const std::string wav = dir.path("voice.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  openWaveByCommand(window, answerer, wav);
  QVERIFY(window.document());
  QVERIFY(window.documentPath().empty());
}

void DocumentCommandTest::saveAfterWaveAsksForName() {
  OpenedVoice voice;
  voice.answerer.expect(chooseFile(QString::fromStdString(voice.dir.path("first.tlo"))));
  voice.window.onCommand(ui::menu::saveProjectAs);
  QCOMPARE(voice.window.documentPath(), voice.dir.path("first.tlo"));
  QCOMPARE(voice.window.windowTitle(),
           QString::fromStdString("Talvoro [" + voice.dir.path("first.tlo") + "]"));

  // Open that project, then a WAV: saving asks again instead of overwriting.
  voice.answerer.expect(chooseFile(QString::fromStdString(voice.dir.path("first.tlo"))));
  voice.window.onCommand(ui::menu::openProject);
  QVERIFY(voice.window.document());
  QVERIFY(!voice.window.control(ui::controlId::zoomOut)->isEnabled());
  openWaveByCommand(voice.window, voice.answerer, voice.wav);
  FileDialogSeen seen;
  voice.answerer.expect(cancelDialog(&seen));
  voice.window.onCommand(ui::menu::saveProject);
  QCOMPARE(seen.title, QString::fromUtf8("ファイルを保存する"));
  QVERIFY(voice.window.documentPath().empty());
  QCOMPARE(voice.answerer.unexpectedModals(), 0);
}

void DocumentCommandTest::cancelledConfirmationChangesNothing() {
  OpenedVoice voice;
  VoiceProject& p = *voice.window.document();
  voice.window.setSelection({0.4f, 1.0f});
  const std::vector<float> f0 = p.tracks().f0();
  const std::vector<std::int8_t> volume = p.tracks().volume();
  const char* texts[] = {
      "選択範囲のＦ０の値を0にします\n\nよろしいですか？",
      "選択範囲の音量の値を0にします\n\nよろしいですか？",
      "選択範囲のＦ０の値を倍にします\n(オクターブを上げる)\n\nよろしいですか？",
      "選択範囲のＦ０の値を半分にします\n(オクターブを下げる)\n\nよろしいですか？",
      "音量を再計算しなおします\n\nよろしいですか？",
  };
  for (int id = ui::menu::clearF0; id <= ui::menu::recalcVolume; ++id) {
    QString text;
    QString caption;
    QWidget* parent = nullptr;
    voice.answerer.expect(clickMessageButton(QMessageBox::Cancel, &text, &caption, &parent));
    voice.window.menuItem(id)->trigger();
    QCOMPARE(text, QString::fromUtf8(texts[id - ui::menu::clearF0]));
    QCOMPARE(caption, QStringLiteral("Talvoro"));
    QCOMPARE(parent, &voice.window);
    QCOMPARE(p.tracks().f0(), f0);
    QCOMPARE(p.tracks().volume(), volume);
  }
  // OK proceeds: the F0 of the selection becomes 0.
  voice.answerer.expect(clickMessageButton(QMessageBox::Ok));
  voice.window.onCommand(ui::menu::clearF0);
  QCOMPARE(p.tracks().f0()[60], 0.0f);
  QCOMPARE(p.tracks().f0()[20], f0[20]);
  QCOMPARE(voice.answerer.unexpectedModals(), 0);
}

void DocumentCommandTest::octaveCheckAsksFixesAndReports() {
  TempDir dir;
  const std::string wav = dir.path("high.wav");
  QVERIFY(writeFile(wav, octaveLowNoteWav()));
  for (const ui::UiLanguage language :
       {ui::UiLanguage::japanese, ui::UiLanguage::simplifiedChinese}) {
    const bool chinese = language == ui::UiLanguage::simplifiedChinese;
    EditorWindow window(std::string(), {language, {}});
    ModalAnswerer answerer;
    openWaveByCommand(window, answerer, wav);
    VoiceProject& p = *window.document();
    QVERIFY(window.menuItem(ui::menu::fixOctaves)->isEnabled());
    const std::vector<float> before = p.tracks().f0();
    QVERIFY(before[50] > 380.0f && before[50] < 420.0f);

    QString question;
    QString caption;
    QWidget* parent = nullptr;
    answerer.expect(clickMessageButton(QMessageBox::Cancel, &question, &caption, &parent));
    window.menuItem(ui::menu::fixOctaves)->trigger();
    QCOMPARE(question,
             QString::fromUtf8(chinese ? "修正所选范围内F0的八度错误\n(未选择时为全部)\n\n确定吗？"
                                       : "選択範囲のＦ０のオクターブ誤りを補正します\n"
                                         "(選択がなければ全体)\n\nよろしいですか？"));
    QCOMPARE(caption, QStringLiteral("Talvoro"));
    QCOMPARE(parent, &window);
    QCOMPARE(p.tracks().f0(), before);

    // With nothing selected the whole recording is checked; the report says
    // how many frames in how many runs changed.
    // The report is a short text in the status bar.
    answerer.expect(clickMessageButton(QMessageBox::Ok));
    window.onCommand(ui::menu::fixOctaves);
    QString report = window.statusLine().currentMessage();
    int changed = 0;
    for (std::size_t k = 0; k < before.size(); ++k) {
      if (p.tracks().f0()[k] == before[k]) continue;
      QCOMPARE(p.tracks().f0()[k], before[k] * 2.0f);
      ++changed;
    }
    QVERIFY(changed > 60);
    QCOMPARE(report, QString::fromUtf8(chinese ? "已修正 1 段中的 " : "1 区間の ") +
                         QString::number(changed) +
                         QString::fromUtf8(chinese ? " 帧" : " フレームを補正しました"));

    // A second run finds nothing left.
    answerer.expect(clickMessageButton(QMessageBox::Ok));
    window.onCommand(ui::menu::fixOctaves);
    report = window.statusLine().currentMessage();
    QCOMPARE(report, QString::fromUtf8(chinese ? "未发现八度错误"
                                               : "オクターブ誤りは見つかりませんでした"));
    QCOMPARE(answerer.unexpectedModals(), 0);
  }
}

void DocumentCommandTest::registerAndDeleteSyllable() {
  OpenedVoice voice;
  VoiceProject& p = *voice.window.document();
  voice.window.setSelection({0.3f, 0.6f});
  voice.window.host().setEditText(ui::controlId::lyric, "あ");
  static_cast<QPushButton*>(voice.window.control(ui::controlId::registerSyllable))->click();
  QCOMPARE(p.syllables()[0].startFrame, 30);
  QCOMPARE(p.syllables()[0].endFrame, 60);
  p.syllables().select(0);
  static_cast<QPushButton*>(voice.window.control(ui::controlId::deleteSyllable))->click();
  QCOMPARE(p.syllables()[0].startFrame, -1);
  QCOMPARE(voice.answerer.unexpectedModals(), 0);
}

void DocumentCommandTest::playSelectionToTheEndAndStop() {
  OpenedVoice voice;
  VoiceProject& p = *voice.window.document();
  voice.window.setSelection(ui::Selection::at(1.0f));
  voice.window.onCommand(ui::controlId::playSelection);
  QVERIFY(voice.window.isPlaying());
  QCOMPARE(voice.window.player().rangeStartSeconds(), 1.0);
  QCOMPARE(voice.window.player().rangeEndSeconds(),
           static_cast<double>(p.recording().durationSeconds()));
  voice.window.onTimerTick();
  QVERIFY(voice.window.cursorX() >= 34 && voice.window.cursorX() <= 34 + 753);
  voice.window.onCommand(ui::controlId::stop);
  QVERIFY(!voice.window.isPlaying());

  voice.window.setSelection(ui::Selection::at(0.5f));
  voice.window.onCommand(ui::controlId::playBefore);
  QVERIFY(voice.window.isPlaying());
  QCOMPARE(voice.window.player().rangeStartSeconds(), 0.0);
  QCOMPARE(voice.window.player().rangeEndSeconds(), 0.5);
  // A failed open during playback stops it and keeps the document.
  voice.answerer.expect(cancelDialog());
  voice.window.onCommand(ui::menu::openProject);  // cancelled: nothing changes
  QVERIFY(voice.window.isPlaying());
  QVERIFY(writeFile(voice.dir.path("bad.tlo"), {1, 2, 3}));
  voice.answerer.expect(chooseFile(QString::fromStdString(voice.dir.path("bad.tlo"))));
  voice.answerer.expect(clickMessageButton(QMessageBox::Ok));
  voice.window.onCommand(ui::menu::openProject);
  QVERIFY(!voice.window.isPlaying());
  QCOMPARE(voice.window.document(), &p);
  QCOMPARE(voice.answerer.unexpectedModals(), 0);
}

void DocumentCommandTest::followedCursorStaysInTheMiddle() {
  OpenedVoice voice;
  static_cast<QPushButton*>(voice.window.control(ui::controlId::follow))->click();
  QVERIFY(voice.window.host().isChecked(ui::controlId::follow));
  voice.window.setSelection(ui::Selection::at(0.0f));
  voice.window.onCommand(ui::controlId::playSelection);
  QVERIFY(voice.window.isPlaying());
  voice.window.onTimerTick();
  QCOMPARE(voice.window.cursorX(), 411);
  QVERIFY(voice.window.view().followPlayback());
  // The playback ends by itself; the tick notices it.
  QTRY_VERIFY_WITH_TIMEOUT(!voice.window.isPlaying(), 10000);
}

// The recording is replaced on disk after it was opened: a playback plays
// the file as it is now, and the document keeps the size and layout its
// import read (which a save writes).
void DocumentCommandTest::playingAChangedRecordingKeepsTheDocument() {
  OpenedVoice voice;
  VoiceProject& p = *voice.window.document();
  const std::int32_t dataBytes = p.recording().dataBytes();
  const std::uint32_t byteRate = p.recording().format().avgBytesPerSecond;
  WavFormat stereo;
  stereo.channels = 2;
  stereo.sampleRate = 44100;
  QVERIFY(writeFile(voice.wav, makeWav16(stereo, std::vector<std::int16_t>(44100 * 2 * 3, 0))));
  voice.window.setSelection(ui::Selection::at(0.0f));
  voice.window.onCommand(ui::controlId::playSelection);
  QVERIFY(voice.window.isPlaying());
  voice.window.onCommand(ui::controlId::stop);
  QCOMPARE(p.recording().dataBytes(), dataBytes);
  QCOMPARE(p.recording().format().avgBytesPerSecond, byteRate);
  QCOMPARE(voice.answerer.unexpectedModals(), 0);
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
    QVERIFY(window.document());
  }
  QCOMPARE(attempts, 1);
}

// The window opens its sound output with the first document and plays every
// later one through it, also after an open that failed.
void DocumentCommandTest::soundOutputIsOpenedOnceForTheWindow() {
  TempDir dir;
  const std::string wav = dir.path("voice.wav");
  QVERIFY(writeFile(wav, voiceWav()));
  QVERIFY(writeFile(dir.path("bad.tlo"), {1, 2, 3}));
  int attempts = 0;
  EditorWindow::Options options{ui::UiLanguage::japanese, {}};
  options.openSoundDevice = [&attempts](Host& host) {
    ++attempts;
    return openSoundDevice(host);
  };
  EditorWindow window(std::string(), options);
  ModalAnswerer answerer;
  openWaveByCommand(window, answerer, wav);
  QVERIFY(window.document());
  answerer.expect(chooseFile(QString::fromStdString(dir.path("bad.tlo"))));
  answerer.expect(clickMessageButton(QMessageBox::Ok));
  window.onCommand(ui::menu::openProject);
  openWaveByCommand(window, answerer, wav);
  QTRY_COMPARE(answerer.answered(), 4);
  window.setSelection(ui::Selection::at(0.5f));
  window.onCommand(ui::controlId::playAfter);
  QVERIFY(window.isPlaying());
  window.onCommand(ui::controlId::stop);
  QCOMPARE(attempts, 1);
  QCOMPARE(answerer.unexpectedModals(), 0);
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
  QVERIFY(!window.document());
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
