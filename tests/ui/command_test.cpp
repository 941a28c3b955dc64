// Commands of the menu and the buttons on the real window.
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "modal_answerer.h"
#include "support/wav_fixture.h"
#include "test_document.h"
#include "ui/editor_window.h"
#include "ui_test_suites.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

// Drives an EditorWindow through command ids, a menu action and a mouse click, then checks the
// state left behind. Qt Test runs the private slots in turn, and each builds its own window, so no
// document or selection carries over. The picture slot compares with no reference image; it checks
// only the size and that saving works.
class CommandTest : public QObject {
  Q_OBJECT
 private slots:
  void button215DoesNothing();
  void aboutBoxShowsNameAndVersion();
  void exitClosesTheWindow();
  void windowPicture();
};

void CommandTest::button215DoesNothing() {
  EditorWindow window;
  openTestDocument(window);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  ModalAnswerer answerer;
  window.setSelection({1.0f, 2.0f});
  const VoiceProject* before = window.document();
  const int scroll = window.view().scrollSteps();
  const QString title = window.windowTitle();
  auto* button = static_cast<QPushButton*>(window.control(ui::controlId::unused215));
  QVERIFY(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
  window.onCommand(ui::controlId::unused215);
  QCOMPARE(window.document(), before);
  QCOMPARE(window.selection().startSeconds, 1.0f);
  QCOMPARE(window.selection().endSeconds, 2.0f);
  QCOMPARE(window.view().scrollSteps(), scroll);
  QCOMPARE(window.view().zoom(), 0);
  QCOMPARE(window.windowTitle(), title);
  QVERIFY(!window.isPlaying());
  QCOMPARE(answerer.answered() + answerer.unexpectedModals(), 0);
}

void CommandTest::aboutBoxShowsNameAndVersion() {
  EditorWindow window;
  ModalAnswerer answerer;
  QString text;
  QWidget* parent = nullptr;
  answerer.expect(clickMessageButton(QMessageBox::Ok, &text, nullptr, &parent));
  window.menuItem(ui::menu::about)->trigger();
  QVERIFY(text.contains(QStringLiteral("Talvoro")));
  QVERIFY(text.contains(QStringLiteral(TALVORO_TEST_VERSION)));
  QCOMPARE(parent, &window);
}

void CommandTest::exitClosesTheWindow() {
  EditorWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.onCommand(ui::menu::exitProgram);
  QVERIFY(!window.isVisible());
}

// Saves a picture of the whole window with a document for a person to look at.
void CommandTest::windowPicture() {
  TempDir take;
  const std::string wav = take.path("take.wav");
  QVERIFY(writeFile(wav, steadyNoteWav(5.0)));
  EditorWindow window;
  openWaveThroughCommand(window, wav);
  const float syllables[][2] = {{1.0f, 1.4f}, {1.5f, 2.1f}, {2.3f, 2.9f}};
  const char* lyrics[] = {"か", "え", "る"};
  for (int i = 0; i < 3; ++i) {
    window.setSelection({syllables[i][0], syllables[i][1]});
    window.host().setEditText(ui::controlId::lyric, lyrics[i]);
    window.onCommand(ui::controlId::registerSyllable);
  }
  window.setSelection({3.2f, 3.6f});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.onTimerTick();
  // The cursor line of a running playback of the selection, where the tick put it.
  window.onCommand(ui::controlId::playSelection);
  QVERIFY(window.isPlaying());
  window.onTimerTick();
  window.tickTimer().stop();
  QVERIFY(window.cursorX() >= 34);
  const QPixmap picture = window.grab();
  window.onCommand(ui::controlId::stop);
  QCOMPARE(picture.size(), window.size());
  QTemporaryDir dir;
  QVERIFY(picture.save(dir.filePath(QStringLiteral("editor_window.png"))));
  // TALVORO_PNG_OUT names a folder, or a file beside which the picture goes.
  const QString out = qEnvironmentVariable("TALVORO_PNG_OUT");
  if (!out.isEmpty()) {
    const QFileInfo info(out);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QVERIFY(picture.save(QDir(folder).filePath(QStringLiteral("editor_window.png"))));
  }
}

std::unique_ptr<QObject> makeCommandTest() { return std::make_unique<CommandTest>(); }

}  // namespace talvoro::testing

#include "command_test.moc"
