// The editor's comforts on the real window: keys, the wheel, the lyric box,
// the status bar, where file dialogs start, the recent files, dropped files
// and Qt's own texts in the menus' language.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTranslator>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <tuple>

#include "modal_answerer.h"
#include "platform/cp932.h"
#include "support/wav_fixture.h"
#include "test_document.h"
#include "ui/editor_window.h"
#include "ui/program_settings.h"
#include "ui/qt_translations.h"
#include "ui_test_suites.h"
#include "view/view_time_axis.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

namespace {

// Heights in client-area coordinates: a click at the first selects a syllable, and the second is
// where the wheel and pointer tests act.
constexpr int syllableY = 240;
constexpr int f0ViewY = 360;

// Keyboard tests need the window active, not merely visible, for focus to take effect. A failing
// QVERIFY returns only from this helper; the calling test goes on with the failure recorded.
void showActive(EditorWindow& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

void registerSyllable(EditorWindow& window, float from, float to, const char* lyric) {
  window.setSelection({from, to});
  window.host().setEditText(ui::controlId::lyric, lyric);
  window.onCommand(ui::controlId::registerSyllable);
}

std::string lyricOf(const VoiceProject& p, int slot) {
  return cp932ToUtf8Lossy(p.syllables()[static_cast<std::size_t>(slot)].lyric.data());
}

// The delta goes in as the angle, where 120 is one notch of an ordinary wheel, and the pixel delta
// stays empty. sendEvent delivers at once, so the caller can check the result on the next line.
void wheel(QWidget& target, QPoint at, int delta, Qt::KeyboardModifiers modifiers = {}) {
  QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&target, &event);
}

// Finds the position label by the en dash in its selection range, not by a name. An empty string
// means that no label shows a range.
QString statusPosition(EditorWindow& window) {
  const QList<QLabel*> labels = window.statusLine().findChildren<QLabel*>();
  for (QLabel* label : labels) {
    if (label->text().contains(QStringLiteral("–"))) return label->text();
  }
  return {};
}

// Plays both halves of a drag: the drop is sent only if the window accepted the enter event.
// Callers wait for the outcome instead of expecting the file to be open on return.
void dropFile(EditorWindow& window, const std::string& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  const QPoint at(400, 300);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&window, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(&window, &drop);
}

}  // namespace

class ComfortsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void keysPlayDeleteZoomScrollAndSaveAs();
  void wheelScrollsAndCtrlWheelZoomsAboutThePointer();
  void lyricBoxFollowsTheSelectedSyllable();
  void lyricBoxEmptiedForADeletedSyllableAndANewFile();
  void lyricBoxRefusesWhatIsNotKanaByName();
  void clickInTheViewsTakesTheKeysBack();
  void statusBarBelowTheClientArea();
  void dialogsStartInTheDocumentsFolder();
  void recentFilesOpenAndForgetMissingOnes();
  void droppedFileOpensAfterTheQuestion();
  void aFileThatIsNoRecordingIsRefusedByName();
  void qtTextsInTheMenusLanguage();
  void aboutBoxInTheMenusLanguage();
  void settingsOfTheOldPlaceAreReadOnce();

 private:
  // Lives as long as the test object, so the recording at wav_ stays on disk for all the tests.
  TempDir dir_;
  std::string wav_;
};

void ComfortsTest::initTestCase() {
  wav_ = dir_.path("take.wav");
  QVERIFY(writeFile(wav_, steadyNoteWav(2.0)));
}

// Windows keep things such as the recent files in the stored settings; clearing them stops one
// test's files and folders from showing up in the next.
void ComfortsTest::init() { QSettings().clear(); }

void ComfortsTest::keysPlayDeleteZoomScrollAndSaveAs() {
  EditorWindow window;
  openWaveThroughCommand(window, wav_);
  showActive(window);
  VoiceProject& p = *window.document();
  registerSyllable(window, 0.5f, 0.8f, "か");
  QCOMPARE(p.syllables().usedCount(), 1);
  window.setFocus();

  window.setSelection({0.2f, 1.5f});
  QTest::keyClick(&window, Qt::Key_Space);
  QVERIFY(window.isPlaying());
  QTest::keyClick(&window, Qt::Key_Space);
  QVERIFY(!window.isPlaying());

  QTest::keyClick(&window, Qt::Key_Delete);
  QCOMPARE(p.syllables().usedCount(), 0);

  QTest::keyClick(&window, Qt::Key_Plus);
  QTest::keyClick(&window, Qt::Key_Plus);
  QCOMPARE(window.view().zoom(), 2);
  QTest::keyClick(&window, Qt::Key_Minus);
  QCOMPARE(window.view().zoom(), 1);
  QTest::keyClick(&window, Qt::Key_End);
  QVERIFY(window.view().scrollSteps() > 0);
  QCOMPARE(window.view().scrollSteps(),
           (p.recording().columnCount() - 754 * window.view().columnsPerPixel()) >> 6);
  QTest::keyClick(&window, Qt::Key_Home);
  QCOMPARE(window.view().scrollSteps(), 0);

  // In the lyric box the keys are the box's: a space is typed, nothing plays.
  auto* lyric = static_cast<QLineEdit*>(window.control(ui::controlId::lyric));
  lyric->setFocus();
  lyric->clear();
  QTest::keyClick(lyric, Qt::Key_Space);
  QCOMPARE(lyric->text(), QStringLiteral(" "));
  QVERIFY(!window.isPlaying());

  ModalAnswerer answerer;
  FileDialogSeen seen;
  answerer.expect(cancelDialog(&seen));
  window.setFocus();
  QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTRY_COMPARE(answerer.answered(), 1);
  QCOMPARE(seen.title, QString::fromUtf8("ファイルを保存する"));
}

void ComfortsTest::wheelScrollsAndCtrlWheelZoomsAboutThePointer() {
  EditorWindow window;
  openTestDocument(window);
  VoiceProject& p = *window.document();
  window.zoomIn();
  window.zoomIn();
  window.view().setScrollSteps(20);
  QWidget& area = window.clientArea();
  wheel(area, QPoint(400, f0ViewY), -120);  // towards the user: later
  QVERIFY(window.view().scrollSteps() > 20);
  const int later = window.view().scrollSteps();
  wheel(area, QPoint(400, f0ViewY), 120);
  QCOMPARE(window.view().scrollSteps(), 20);
  // A touchpad's small steps add up to a notch.
  for (int i = 0; i < 3; ++i) wheel(area, QPoint(400, f0ViewY), -40);
  QCOMPARE(window.view().scrollSteps(), later);

  // Ctrl+wheel zooms; the time under the pointer stays under it (to the
  // 64-column scroll unit).
  const int x = 600;
  const float before = view::clientXToSeconds(p, window.view(), x);
  const int zoom = window.view().zoom();
  wheel(area, QPoint(x, f0ViewY), 120, Qt::ControlModifier);
  QCOMPARE(window.view().zoom(), zoom + 1);
  QVERIFY(std::fabs(view::clientXToSeconds(p, window.view(), x) - before) <=
          32 * p.recording().secondsPerColumn());
  // Out again it stays there as far as the view can go without leaving the
  // take: here the view stops at the take's start.
  wheel(area, QPoint(x, f0ViewY), -240, Qt::ControlModifier);
  QCOMPARE(window.view().zoom(), zoom - 1);
  const float wanted = before / p.recording().secondsPerColumn() -
                       static_cast<float>((x - 34) * window.view().columnsPerPixel());
  QVERIFY(wanted < 0);
  QCOMPARE(window.view().scrollSteps(), 0);
}

void ComfortsTest::lyricBoxFollowsTheSelectedSyllable() {
  EditorWindow window;
  openTestDocument(window);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.onTimerTick();
  VoiceProject& p = *window.document();
  registerSyllable(window, 1.0f, 1.5f, "か");
  registerSyllable(window, 2.0f, 2.5f, "き");
  auto* box = static_cast<QLineEdit*>(window.control(ui::controlId::lyric));
  // Selecting a syllable shows its lyric.
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(600, syllableY));
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {},
                    QPoint(34 + static_cast<int>(1.2f / (window.view().columnsPerPixel() *
                                                         p.recording().secondsPerColumn())),
                           syllableY));
  QCOMPARE(p.syllables().selected(), 0);
  QCOMPARE(box->text(), QString::fromUtf8("か"));

  // Enter gives it the typed lyric, as one step.
  box->setFocus();
  box->setText(QString::fromUtf8("さ"));
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(lyricOf(p, 0), std::string("さ"));
  QCOMPARE(window.menuItem(ui::menu::undo)->text(), QString::fromUtf8("元に戻す: 歌詞の変更(&U)"));
  window.onCommand(ui::menu::undo);
  QCOMPARE(lyricOf(p, 0), std::string("か"));
  QCOMPARE(box->text(), QString::fromUtf8("か"));

  // The registration's rules hold: a lyric too long is refused and no step.
  ModalAnswerer answerer;
  QString refusal;
  answerer.expect(clickMessageButton(QMessageBox::Ok, &refusal));
  const int steps = window.history().stack().index();
  box->setText(QStringLiteral("abcdefghij"));  // ten bytes
  QTest::keyClick(box, Qt::Key_Return);
  QVERIFY(refusal.startsWith(QString::fromUtf8("歌詞が長すぎます")));
  QCOMPARE(lyricOf(p, 0), std::string("か"));
  QCOMPARE(window.history().stack().index(), steps);
}

// A lyric typed in the box, for a syllable there or one to register, is kana
// or refused before anything changes, naming each character that cannot be
// sung, in the menus' language.
void ComfortsTest::lyricBoxRefusesWhatIsNotKanaByName() {
  for (const auto& [language, said] :
       {std::pair{ui::UiLanguage::japanese, "次の文字は歌えません（かなではありません）: k a 漢"},
        std::pair{ui::UiLanguage::simplifiedChinese, "以下字符无法演唱（不是假名）: k a 漢"}}) {
    EditorWindow window(std::string(), {language, {}});
    openTestDocument(window);
    VoiceProject& p = *window.document();
    registerSyllable(window, 1.0f, 1.5f, "か");
    QCOMPARE(p.syllables().usedCount(), 1);
    QCOMPARE(p.syllables().selected(), 0);
    auto* box = static_cast<QLineEdit*>(window.control(ui::controlId::lyric));
    const int steps = window.history().stack().index();
    {
      // Enter in the box, for the selected syllable.
      ModalAnswerer answerer;
      QString message;
      answerer.expect(clickMessageButton(QMessageBox::Ok, &message));
      box->setText(QString::fromUtf8("ka漢"));
      QTest::keyClick(box, Qt::Key_Return);
      QTRY_COMPARE(answerer.pendingHandlers(), 0);
      QVERIFY2(message.startsWith(QString::fromUtf8(said)), qPrintable(message));
      QCOMPARE(lyricOf(p, 0), std::string("か"));
      QCOMPARE(window.history().stack().index(), steps);
      QCOMPARE(answerer.unexpectedModals(), 0);
    }
    {
      // The register button with the typed lyric.
      ModalAnswerer answerer;
      QString message;
      answerer.expect(clickMessageButton(QMessageBox::Ok, &message));
      registerSyllable(window, 2.0f, 2.5f, "ka漢");
      QTRY_COMPARE(answerer.pendingHandlers(), 0);
      QVERIFY2(message.startsWith(QString::fromUtf8(said)), qPrintable(message));
      QCOMPARE(p.syllables().usedCount(), 1);
      QCOMPARE(window.history().stack().index(), steps);
      QCOMPARE(answerer.unexpectedModals(), 0);
    }
    // Kana, the long-vowel mark and an empty box are taken as they were.
    box->setText(QString::fromUtf8("ラー"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(lyricOf(p, 0), std::string("ラー"));
    registerSyllable(window, 2.0f, 2.5f, "");
    QCOMPARE(p.syllables().usedCount(), 2);
  }
}

void ComfortsTest::lyricBoxEmptiedForADeletedSyllableAndANewFile() {
  EditorWindow window;
  openTestDocument(window);
  window.onTimerTick();
  VoiceProject& p = *window.document();
  auto* box = static_cast<QLineEdit*>(window.control(ui::controlId::lyric));
  registerSyllable(window, 1.0f, 1.5f, "か");
  window.onTimerTick();
  QCOMPARE(box->text(), QString::fromUtf8("か"));
  window.onCommand(ui::controlId::deleteSyllable);
  QCOMPARE(p.syllables().usedCount(), 0);
  QCOMPARE(box->text(), QString());

  // Typed over, the text stays for the next registration.
  registerSyllable(window, 1.0f, 1.5f, "き");
  window.onTimerTick();
  box->setText(QString::fromUtf8("く"));
  window.onCommand(ui::controlId::deleteSyllable);
  QCOMPARE(box->text(), QString::fromUtf8("く"));

  // A newly opened file starts with an empty box.
  registerSyllable(window, 2.0f, 2.5f, "け");
  window.onTimerTick();
  QCOMPARE(box->text(), QString::fromUtf8("け"));
  window.history().stack().setClean();
  openTestDocument(window);
  QCOMPARE(box->text(), QString());
}

void ComfortsTest::clickInTheViewsTakesTheKeysBack() {
  EditorWindow window;
  openWaveThroughCommand(window, wav_);
  showActive(window);
  VoiceProject& p = *window.document();
  registerSyllable(window, 0.5f, 0.8f, "か");
  window.onTimerTick();
  const auto xOf = [&](float seconds) {
    return 34 + static_cast<int>(
                    seconds / (window.view().columnsPerPixel() * p.recording().secondsPerColumn()));
  };
  auto* lyric = static_cast<QLineEdit*>(window.control(ui::controlId::lyric));
  auto* floor = static_cast<QLineEdit*>(window.control(ui::controlId::f0Floor));
  const auto focused = [] { return QApplication::focusWidget(); };

  // Enter in a box ends its editing: the keys go back to the views.
  for (QLineEdit* box : {lyric, floor}) {
    box->setFocus();
    QTRY_COMPARE(focused(), box);
    if (box == lyric) {
      box->setText(QString::fromUtf8("きゃ"));
    }
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(focused(), &window.clientArea());
  }
  QCOMPARE(lyricOf(p, 0), std::string("きゃ"));

  // A click in any view takes the focus from a box; Delete and Space then
  // act on the views.
  for (const int y : {syllableY, f0ViewY, 100, 480}) {
    lyric->setFocus();
    QTRY_COMPARE(focused(), lyric);
    QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(xOf(0.65f), y));
    QCOMPARE(focused(), &window.clientArea());
  }
  lyric->setFocus();
  QTRY_COMPARE(focused(), lyric);
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(xOf(0.65f), syllableY));
  QCOMPARE(p.syllables().selected(), 0);
  QTest::keyClick(focused(), Qt::Key_Delete);
  QCOMPARE(p.syllables().usedCount(), 0);
  window.setSelection({0.2f, 1.5f});
  QTest::keyClick(focused(), Qt::Key_Space);
  QVERIFY(window.isPlaying());
  QCOMPARE(lyric->text().contains(QLatin1Char(' ')), false);
}

void ComfortsTest::statusBarBelowTheClientArea() {
  EditorWindow window;
  openTestDocument(window);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.clientArea().size(), QSize(794, 556));
  const int areaBottom = window.clientArea().mapTo(&window, QPoint(0, 556)).y();
  QVERIFY(window.statusLine().isVisible());
  QVERIFY(window.statusLine().geometry().top() >= areaBottom);

  VoiceProject& p = *window.document();
  window.setSelection({1.5f, 1.0f});
  const int x =
      34 +
      static_cast<int>(2.0f / (window.view().columnsPerPixel() * p.recording().secondsPerColumn()));
  window.onPointerMove(x, f0ViewY);
  window.onTimerTick();
  const QString text = statusPosition(window);
  QVERIFY2(text.contains(QString::fromUtf8("選択 1.000–1.500 秒 (0.500 秒)")), qPrintable(text));
  const float t = view::clientXToSeconds(p, window.view(), x);
  QVERIFY2(text.contains(QString::fromUtf8("時刻 %1 秒").arg(t, 0, 'f', 3)), qPrintable(text));
  const float hz = p.tracks().f0()[static_cast<std::size_t>(p.secondsToFrame(t))];
  QVERIFY(hz > 0);
  QVERIFY2(text.contains(QStringLiteral("F0 %1 Hz").arg(hz, 0, 'f', 1)), qPrintable(text));

  window.showStatus("report");
  QCOMPARE(window.statusLine().currentMessage(), QStringLiteral("report"));
}

void ComfortsTest::dialogsStartInTheDocumentsFolder() {
  TempDir other;
  const std::string otherWav = other.path("other.wav");
  QVERIFY(writeFile(otherWav, steadyNoteWav(2.0)));
  EditorWindow window;
  ModalAnswerer answerer;
  // No document: the working folder the first time, then the last folder chosen.
  FileDialogSeen seen;
  answerer.expect(chooseFile(QString::fromStdString(otherWav), &seen));
  window.onCommand(ui::menu::openWave);
  QVERIFY(window.document());
  // With a document: its folder.
  answerer.expect(cancelDialog(&seen));
  window.onCommand(ui::menu::saveProjectAs);
  QCOMPARE(seen.directory, QString::fromStdString(other.dir()));
  {
    EditorWindow next;
    answerer.expect(cancelDialog(&seen));
    next.onCommand(ui::menu::openProject);
    QCOMPARE(seen.directory, QString::fromStdString(other.dir()));
  }
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void ComfortsTest::recentFilesOpenAndForgetMissingOnes() {
  TempDir files;
  const std::string wav = files.path("take.wav");
  const std::string project = files.path("take.tlo");
  QVERIFY(writeFile(wav, steadyNoteWav(2.0)));
  EditorWindow window;
  QVERIFY(!window.menuItem(ui::menu::recentFiles)->isEnabled());
  openWaveThroughCommand(window, wav);
  ModalAnswerer answerer;
  answerer.expect(chooseFile(QString::fromStdString(project)));
  window.onCommand(ui::menu::saveProjectAs);
  QCOMPARE(window.recentFiles(), (std::vector<std::string>{project, wav}));
  QMenu* recent = window.menuItem(ui::menu::recentFiles)->menu();
  QVERIFY(recent);
  QCOMPARE(recent->actions().size(), 2);
  QCOMPARE(recent->actions()[0]->text(), QString::fromStdString("&1 " + project));

  // At most eight, newest first.
  {
    EditorWindow many;
    for (int i = 0; i < 10; ++i) {
      const std::string name = files.path("take" + std::to_string(i) + ".wav");
      std::filesystem::copy_file(wav, name, std::filesystem::copy_options::overwrite_existing);
      answerer.expect(chooseFile(QString::fromStdString(name)));
      many.onCommand(ui::menu::openWave);
    }
    QCOMPARE(many.recentFiles().size(), std::size_t{8});
    QCOMPARE(many.recentFiles().front(), files.path("take9.wav"));
  }
  window.onCommand(ui::menu::exitProgram);  // reads the list again on the next use
  EditorWindow later;
  QMenu* list = later.menuItem(ui::menu::recentFiles)->menu();
  QCOMPARE(list->actions().size(), 8);

  // A file that has gone is removed from the list with a message.
  const std::string gone = files.path("take9.wav");
  std::filesystem::remove(gone);
  QString message;
  answerer.expect(clickMessageButton(QMessageBox::Ok, &message));
  list->actions()[0]->trigger();
  QVERIFY(message.contains(QString::fromStdString(gone)));
  QVERIFY(!later.document());
  QCOMPARE(later.recentFiles().size(), std::size_t{7});
  QCOMPARE(list->actions().size(), 7);
  // One that is there opens.
  list->actions()[0]->trigger();
  QVERIFY(later.document());
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void ComfortsTest::droppedFileOpensAfterTheQuestion() {
  TempDir files;
  const std::string project = files.path("dropped.tlo");
  EditorWindow window;
  openWaveThroughCommand(window, wav_);
  ModalAnswerer answerer;
  answerer.expect(chooseFile(QString::fromStdString(project)));
  window.onCommand(ui::menu::saveProjectAs);
  registerSyllable(window, 0.5f, 0.8f, "か");
  const VoiceProject* edited = window.document();

  // Cancelled: the document stays.
  answerer.expect(clickMessageButton(QMessageBox::Cancel));
  dropFile(window, wav_);
  QTRY_COMPARE(answerer.pendingHandlers(), 0);
  QTest::qWait(20);
  QCOMPARE(window.document(), edited);
  // Not saved: the dropped recording replaces it.
  answerer.expect(clickMessageButton(QMessageBox::Discard));
  dropFile(window, wav_);
  QTRY_VERIFY(window.document() != edited);
  QVERIFY(window.documentPath().empty());
  // A project file opens as a project, without a question when nothing is unsaved.
  dropFile(window, project);
  QTRY_COMPARE(window.documentPath(), project);
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void ComfortsTest::aFileThatIsNoRecordingIsRefusedByName() {
  TempDir files;
  const std::string labels = files.path("take.txt");
  const std::string brokenMp3 = files.path("broken.mp3");
  QVERIFY(writeFile(labels, {'0', '.', '1', '\t', '0', '.', '2', '\t', 'a', '\n'}));
  QVERIFY(writeFile(brokenMp3, std::vector<std::uint8_t>(4096, 0x5A)));
  for (const auto& [language, said] :
       {std::pair{ui::UiLanguage::japanese, "このプログラムが読める録音ファイルではありません"},
        std::pair{ui::UiLanguage::simplifiedChinese, "不是本程序能读取的录音文件"}}) {
    EditorWindow window(std::string(), {language, {}});
    for (const std::string& file : {labels, brokenMp3}) {
      ModalAnswerer answerer;
      QString message;
      answerer.expect(clickMessageButton(QMessageBox::Ok, &message));
      dropFile(window, file);
      QTRY_COMPARE(answerer.pendingHandlers(), 0);
      QVERIFY2(message.startsWith(QString::fromUtf8(said)), qPrintable(message));
      QVERIFY2(message.endsWith(QString::fromStdString(file)), qPrintable(message));
      QVERIFY(!window.document());
      QCOMPARE(answerer.unexpectedModals(), 0);
    }
  }
  // Other refusals of a recording name the file after their reason.
  const std::string missing = files.path("gone.wav");
  EditorWindow window;
  ModalAnswerer answerer;
  QString message;
  answerer.expect(chooseFile(QString::fromStdString(labels)));
  answerer.expect(clickMessageButton(QMessageBox::Ok, &message));
  window.onCommand(ui::menu::openWave);
  QVERIFY2(message.endsWith(QString::fromStdString(labels)), qPrintable(message));
  answerer.expect(clickMessageButton(QMessageBox::Ok, &message));
  window.openPath(missing);
  QVERIFY2(message.contains(QString::fromStdString(missing)), qPrintable(message));
}

void ComfortsTest::qtTextsInTheMenusLanguage() {
  QApplication& application = *qApp;
  for (const auto& [language, cancel] : {std::pair{ui::UiLanguage::japanese, "キャンセル"},
                                         std::pair{ui::UiLanguage::simplifiedChinese, "取消"}}) {
    QVERIFY(ui::installQtTranslations(application, language));
    // Looks up a text from Qt's own catalogue, which shows that the translator is both loaded and
    // installed for the language.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(cancel));
    // Removes this round's translators, found as children of the application, so that they cannot
    // answer for the next language or stay behind for later tests. findChildren returns a list of
    // its own, so deleting while looping over it is fine.
    for (QTranslator* translator : application.findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
}

void ComfortsTest::aboutBoxInTheMenusLanguage() {
  for (const auto& [language, caption, line] :
       {std::tuple{ui::UiLanguage::japanese, "Talvoro について", "歌声の録音から"},
        std::tuple{ui::UiLanguage::simplifiedChinese, "关于 Talvoro", "从歌声录音"}}) {
    EditorWindow window(std::string(), {language, {}});
    ModalAnswerer answerer;
    QString text;
    QString title;
    answerer.expect(clickMessageButton(QMessageBox::Ok, &text, &title));
    window.onCommand(ui::menu::about);
    QCOMPARE(title, QString::fromUtf8(caption));
    QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Written")), qPrintable(text));
  }
}

void ComfortsTest::settingsOfTheOldPlaceAreReadOnce() {
  TempDir dir;
  const QString oldFile = QString::fromStdString(dir.path("Unknown Organization/Talvoro.conf"));
  {
    QSettings old(oldFile, QSettings::NativeFormat);
    old.setValue("recentFiles", QStringList{"/music/take.tlo"});
    old.setValue("view/showNotes", true);
    old.setValue("dialogs/lastFolder", "/music");
  }
  QSettings settings(QString::fromStdString(dir.path("Talvoro/Talvoro.conf")),
                     QSettings::NativeFormat);
  settings.setValue("dialogs/lastFolder", "/new");  // already set here: kept
  QVERIFY(ui::adoptOldSettings(settings, oldFile));
  QCOMPARE(settings.value("recentFiles").toStringList(), QStringList{"/music/take.tlo"});
  QVERIFY(settings.value("view/showNotes").toBool());
  QCOMPARE(settings.value("dialogs/lastFolder").toString(), QStringLiteral("/new"));
  // Once only: later changes of the old place are not read again.
  settings.remove("view/showNotes");
  QVERIFY(!ui::adoptOldSettings(settings, oldFile));
  QVERIFY(!settings.contains("view/showNotes"));
  QVERIFY(QFileInfo::exists(oldFile));
  // The old place is where a program without an organisation kept them.
  QVERIFY(ui::oldSettingsFile().contains(QStringLiteral("Unknown Organization")));
}

// The class is private to this source file, so the test runner gets it only as a QObject, whose
// virtual destructor lets the pointer delete it.
std::unique_ptr<QObject> makeComfortsTest() { return std::make_unique<ComfortsTest>(); }

}  // namespace talvoro::testing

#include "comforts_test.moc"
