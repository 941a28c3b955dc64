// Undo and redo on the real window: every edit kind through its command and
// back through the 編集 menu and the keys, the history's limits, and a table
// of random edit sequences on a generated take whose saved project file must
// come back byte for byte.
#include <QAction>
#include <QInputDialog>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QtTest>
#include <string>
#include <vector>

#include "modal_answerer.h"
#include "project/document_snapshot.h"
#include "support/synth_voice.h"
#include "support/wav_fixture.h"
#include "test_document.h"
#include "ui/editor_window.h"
#include "ui_test_suites.h"
#include "view/view_drawing.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

namespace {

constexpr int syllableY = 240;

// 2 s of generated singing (a melody with vibrato) at 22050 Hz.
std::vector<std::uint8_t> generatedTake() {
  VoiceRecipe voice;
  voice.sampleRate = 22050;
  voice.seconds = 2.0;
  // The times 0.2 s and 1.8 s enclose the ranges that the table test registers, 0.5 s to 1.0 s and
  // 1.2 s to 1.5 s.
  voice.f0 = gatedF0(melodyF0(), 0.2, 1.8);
  return voiceWav16(voice);
}

// Opens `wav` through the WAV command.
void openTake(EditorWindow& window, const std::string& wav) {
  openWaveThroughCommand(window, wav);
  window.onTimerTick();
}

// The project file the document saves now.
std::vector<std::uint8_t> savedBytes(EditorWindow& window, const std::string& path) {
  if (!window.document()->saveProject(path)) return {};
  return readFile(path);
}

// Drags the selected syllable's start edge by `dx` pixels with the pointer.
void dragStartEdge(EditorWindow& window, int dx) {
  VoiceProject& p = *window.document();
  view::redrawViews(p, window.view(), window.selection().startSeconds,
                    window.selection().endSeconds);
  const int edgeX = window.view().sylLeftX() + 33;
  window.onPointerMove(edgeX, syllableY);
  window.onButtonDown();
  window.onPointerMove(edgeX + dx / 2, syllableY);
  window.onPointerMove(edgeX + dx, syllableY);
  window.onButtonUp();
}

QString undoText(const EditorWindow& window) { return window.menuItem(ui::menu::undo)->text(); }
QString redoText(const EditorWindow& window) { return window.menuItem(ui::menu::redo)->text(); }

}  // namespace

class UndoTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void eachEditUndoneAndRedoneByMenuAndKeys_data();
  void eachEditUndoneAndRedoneByMenuAndKeys();
  void chineseMenuNamesTheStep();
  void historyKeepsItsNewestStepsWithinLimits();
  void randomEditSequencesRestoreTheSavedFile_data();
  void randomEditSequencesRestoreTheSavedFile();

 private:
  // The folder and the two recordings in it are shared by the test functions; each test opens its
  // own window on them.
  TempDir dir_;
  std::string wav_;
  std::string octaveLowWav_;
};

// QtTest calls this once before the first test function, so the recordings are generated a single
// time for all rows.
void UndoTest::initTestCase() {
  wav_ = dir_.path("take.wav");
  QVERIFY(writeFile(wav_, generatedTake()));
  octaveLowWav_ = dir_.path("octave low.wav");
  QVERIFY(writeFile(octaveLowWav_, octaveLowNoteWav()));
}

void UndoTest::eachEditUndoneAndRedoneByMenuAndKeys_data() {
  QTest::addColumn<int>("command");  // 0: an edge drag with the pointer
  QTest::addColumn<bool>("octaveLowTake");
  QTest::addColumn<bool>("asks");
  QTest::addColumn<QString>("step");
  QTest::newRow("register") << ui::controlId::registerSyllable << false << false << "音節の登録";
  QTest::newRow("delete") << ui::controlId::deleteSyllable << false << false << "音節の削除";
  QTest::newRow("edge drag") << 0 << false << false << "音節の境界の移動";
  QTest::newRow("proposals") << ui::menu::autoSyllables << false << false << "音節を自動検出";
  QTest::newRow("lyric flow-in") << ui::menu::flowLyrics << false << false << "歌詞を流し込む";
  QTest::newRow("F0 zero") << ui::menu::clearF0 << false << true << "Ｆ0→0";
  QTest::newRow("F0 x2") << ui::menu::doubleF0 << false << true << "Ｆ0→*2";
  QTest::newRow("F0 /2") << ui::menu::halveF0 << false << true << "Ｆ0→/2";
  QTest::newRow("octave check") << ui::menu::fixOctaves << true << true << "オクターブ誤りを補正";
  QTest::newRow("volume zero") << ui::menu::clearVolume << false << true << "音量→0";
  QTest::newRow("volume recalc") << ui::menu::recalcVolume << false << true << "音量再計算";
  QTest::newRow("re-analysis") << ui::controlId::retrack << false << false << "Ｆ0の再計算";
}

void UndoTest::eachEditUndoneAndRedoneByMenuAndKeys() {
  QFETCH(int, command);
  QFETCH(bool, octaveLowTake);
  QFETCH(bool, asks);
  QFETCH(QString, step);
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  window.show();
  openTake(window, octaveLowTake ? octaveLowWav_ : wav_);
  ModalAnswerer answerer;
  const std::string file = dir_.path("step.tlo");

  // A syllable to delete or drag; the recalculation needs a changed volume.
  window.setSelection({0.5f, 1.0f});
  window.host().setEditText(ui::controlId::lyric, "か");
  window.onCommand(ui::controlId::registerSyllable);
  window.document()->tracks().editVolume(60, 61, [](std::int8_t) { return std::int8_t{1}; });
  window.history().reset(true);
  QVERIFY(!window.menuItem(ui::menu::undo)->isEnabled());
  QVERIFY(!window.menuItem(ui::menu::redo)->isEnabled());
  QCOMPARE(undoText(window), QString::fromUtf8("元に戻す(&U)"));

  if (command == ui::controlId::registerSyllable) {
    window.setSelection({1.2f, 1.5f});
  }
  if (command == ui::controlId::retrack) window.host().setEditText(ui::controlId::f0Floor, "150");
  if (command == ui::menu::fixOctaves || command == ui::menu::autoSyllables)
    window.setSelection(ui::Selection::at(0.0f));  // the whole take
  const std::vector<std::uint8_t> before = savedBytes(window, file);
  if (asks) answerer.expect(clickMessageButton(QMessageBox::Ok));
  if (command == ui::menu::flowLyrics) {
    answerer.expect([](QWidget& modal) {
      auto* dialog = qobject_cast<QInputDialog*>(&modal);
      QVERIFY(dialog);
      dialog->setTextValue(QString::fromUtf8("さ"));
      dialog->accept();
    });
  }
  if (command == 0) {
    dragStartEdge(window, -15);
  } else {
    window.onCommand(command);
  }
  QCOMPARE(answerer.pendingHandlers(), 0);
  const std::vector<std::uint8_t> after = savedBytes(window, file);
  QVERIFY(after != before);
  QVERIFY(window.menuItem(ui::menu::undo)->isEnabled());
  QCOMPARE(undoText(window), QString::fromUtf8("元に戻す: ") + step + QStringLiteral("(&U)"));

  window.menuItem(ui::menu::undo)->trigger();
  QCOMPARE(savedBytes(window, file), before);
  QVERIFY(!window.menuItem(ui::menu::undo)->isEnabled());
  QCOMPARE(redoText(window), QString::fromUtf8("やり直し: ") + step + QStringLiteral("(&Y)"));
  // The progress notice and the question took the activation.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(savedBytes(window, file), after);
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(savedBytes(window, file), before);
  QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(savedBytes(window, file), after);
  QVERIFY(!window.menuItem(ui::menu::redo)->isEnabled());
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void UndoTest::chineseMenuNamesTheStep() {
  EditorWindow window(std::string(), {ui::UiLanguage::simplifiedChinese, {}});
  openTake(window, wav_);
  window.setSelection({0.5f, 1.0f});
  window.onCommand(ui::controlId::registerSyllable);
  QCOMPARE(undoText(window), QString::fromUtf8("撤销: 登记音节(&U)"));
  window.onCommand(ui::menu::undo);
  QCOMPARE(redoText(window), QString::fromUtf8("重做: 登记音节(&Y)"));
  QCOMPARE(undoText(window), QString::fromUtf8("撤销(&U)"));
}

// Steps past the step limit or the byte budget drop the oldest first; the
// kept steps still undo exactly and the clean point moves with them.
void UndoTest::historyKeepsItsNewestStepsWithinLimits() {
  EditorWindow window;
  openTake(window, wav_);
  QCOMPARE(window.history().stack().undoLimit(), 200);

  VoiceProject& p = *window.document();
  const DocumentSnapshot sample = takeSnapshot(p, f0Part);
  // Room for the steps of three F0 edits, each holding the track twice.
  ui::EditHistory history(
      [&p, &window](const DocumentSnapshot& snapshot) {
        if (restoreSnapshot(p, snapshot)) view::refresh(p, window.view());
      },
      200, 6 * sample.bytes());
  std::vector<std::vector<float>> tracks{p.tracks().f0()};
  for (int i = 0; i < 5; ++i) {
    DocumentSnapshot before = takeSnapshot(p, f0Part);
    p.tracks().editF0(i, i + 1, [](float f0) { return f0 + 1.0f; });
    QVERIFY(history.record(QString::number(i), std::move(before), takeSnapshot(p, f0Part)));
    tracks.push_back(p.tracks().f0());
    if (i == 2) history.stack().setClean();
  }
  QCOMPARE(history.stack().count(), 3);
  QVERIFY(history.bytes() <= 6 * sample.bytes());
  QCOMPARE(history.stack().undoText(), QStringLiteral("4"));
  QVERIFY(!history.stack().isClean());
  history.stack().undo();
  history.stack().undo();
  QVERIFY(history.stack().isClean());
  QCOMPARE(p.tracks().f0(), tracks[3]);
  history.stack().undo();
  QVERIFY(!history.stack().canUndo());
  QCOMPARE(p.tracks().f0(), tracks[2]);
  // An edit that changes nothing is no step.
  QVERIFY(
      !history.record(QStringLiteral("none"), takeSnapshot(p, f0Part), takeSnapshot(p, f0Part)));
}

// The seeds are fixed, so a failing row can be run again with the same sequence of choices.
void UndoTest::randomEditSequencesRestoreTheSavedFile_data() {
  QTest::addColumn<quint32>("seed");
  for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
    QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Random edits, undos and redos; after each, the saved file equals the one
// saved when the document was last at that point of its history.
void UndoTest::randomEditSequencesRestoreTheSavedFile() {
  QFETCH(quint32, seed);
  QRandomGenerator random(seed);
  EditorWindow window;
  openTake(window, wav_);
  // Refused registrations (overlap, a lyric too long) show a message; it is closed.
  ModalAnswerer answerer;
  VoiceProject& p = *window.document();
  const std::string file = dir_.path("random.tlo");
  std::vector<std::vector<std::uint8_t>> states{savedBytes(window, file)};
  std::size_t at = 0;
  const char* lyrics[] = {"か", "あい", "ら", "とても長い歌詞", "ん"};
  const float length = p.recording().durationSeconds();
  const auto randomTime = [&] { return static_cast<float>(random.bounded(length)); };
  const auto selectRandomRange = [&] {
    const float start = randomTime();
    window.setSelection({start, std::min(start + static_cast<float>(random.bounded(0.6)), length)});
  };
  const auto edit = [&](ui::EditKind kind, const std::function<void(VoiceProject&)>& change) {
    if (window.recordEdit(kind, change)) {
      states.resize(at + 1);
      states.push_back(savedBytes(window, file));
      ++at;
    }
  };
  const float floors[] = {80.0f, 120.0f, 150.0f};

  for (int operation = 0; operation < 30; ++operation) {
    switch (random.bounded(12)) {
      case 0:
      case 1:
        selectRandomRange();
        edit(ui::EditKind::registerSyllable, [&](VoiceProject& d) {
          d.registerSyllable(window.selection().startSeconds, window.selection().endSeconds,
                             lyrics[random.bounded(5)]);
        });
        break;
      case 2:
        p.syllables().select(static_cast<std::int32_t>(random.bounded(4)) - 1);
        edit(ui::EditKind::deleteSyllable, [](VoiceProject& d) { d.deleteSyllable(); });
        break;
      case 3: {
        // An edge drag, or the syllables proposed in a random range.
        const int index = window.history().stack().index();
        if (random.bounded(2) == 0) {
          p.syllables().select(static_cast<std::int32_t>(random.bounded(3)));
          dragStartEdge(window, static_cast<int>(random.bounded(40)) - 20);
        } else {
          selectRandomRange();
          window.onCommand(ui::menu::autoSyllables);
        }
        if (window.history().stack().index() != index) {
          states.resize(at + 1);
          states.push_back(savedBytes(window, file));
          ++at;
        }
        break;
      }
      case 4:
        selectRandomRange();
        edit(ui::EditKind::clearF0, [&](VoiceProject& d) {
          d.clearF0(window.selection().startSeconds, window.selection().endSeconds);
        });
        break;
      case 5:
        selectRandomRange();
        edit(ui::EditKind::doubleF0, [&](VoiceProject& d) {
          d.doubleF0(window.selection().startSeconds, window.selection().endSeconds);
        });
        break;
      case 6:
        selectRandomRange();
        edit(ui::EditKind::halveF0, [&](VoiceProject& d) {
          d.halveF0(window.selection().startSeconds, window.selection().endSeconds);
        });
        break;
      case 7:
        selectRandomRange();
        edit(ui::EditKind::clearVolume, [&](VoiceProject& d) {
          d.clearVolume(window.selection().startSeconds, window.selection().endSeconds);
        });
        if (random.bounded(2) == 0)
          edit(ui::EditKind::recalcVolume, [](VoiceProject& d) { d.recalcVolume(); });
        break;
      case 8:
        edit(ui::EditKind::retrack, [&](VoiceProject& d) {
          d.retrack(F0Limits{floors[random.bounded(3)], 800.0f});
        });
        break;
      case 9:
        selectRandomRange();
        edit(ui::EditKind::fixOctaves, [&](VoiceProject& d) {
          d.fixOctaves(window.selection().startSeconds, window.selection().endSeconds);
        });
        break;
      case 10:
        if (at > 0) {
          window.onCommand(ui::menu::undo);
          --at;
        }
        break;
      default:
        if (at + 1 < states.size()) {
          window.onCommand(ui::menu::redo);
          ++at;
        }
        break;
    }
    QCOMPARE(savedBytes(window, file), states[at]);
  }
  // The sequence must have built a history worth walking.
  QVERIFY(states.size() >= 8);
  // All the way back and forward again.
  while (at > 0) {
    window.onCommand(ui::menu::undo);
    QCOMPARE(savedBytes(window, file), states[--at]);
  }
  QVERIFY(!window.history().stack().canUndo());
  while (at + 1 < states.size()) {
    window.onCommand(ui::menu::redo);
    QCOMPARE(savedBytes(window, file), states[++at]);
  }
}

std::unique_ptr<QObject> makeUndoTest() { return std::make_unique<UndoTest>(); }

}  // namespace talvoro::testing

#include "undo_test.moc"
