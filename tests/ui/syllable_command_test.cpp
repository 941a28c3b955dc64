// Syllables from the recording on the real window: proposals over the
// selection, the lyric dialog, and the notes drawn over the F0 view.
#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QtTest>
#include <algorithm>

#include "modal_answerer.h"
#include "platform/cp932.h"
#include "project/proposal_registration.h"
#include "support/sung_line.h"
#include "support/wav_fixture.h"
#include "test_document.h"
#include "transcription/morae.h"
#include "ui/editor_window.h"
#include "ui_test_suites.h"
#include "view/note_layer.h"
#include "view/view_drawing.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

namespace {

std::vector<const Syllable*> usedInTimeOrder(const VoiceProject& project) {
  std::vector<const Syllable*> used;
  for (const Syllable& slot : project.syllables()) {
    if (slot.start >= 0) used.push_back(&slot);
  }
  std::sort(used.begin(), used.end(),
            [](const Syllable* a, const Syllable* b) { return a->start < b->start; });
  return used;
}

std::string lyricOf(const Syllable& slot) { return cp932ToUtf8Lossy(slot.lyric.data()); }

void setSyllable(VoiceProject& project, int slot, std::int32_t start, std::int32_t end) {
  Syllable syllable;
  syllable.start = start;
  syllable.end = end;
  project.syllables().put(static_cast<std::size_t>(slot), syllable);
}

// Types `text` into the one-line dialog and accepts it.
ModalAnswerer::Handler typeLyrics(const QString& text) {
  return [text](QWidget& modal) {
    auto* dialog = qobject_cast<QInputDialog*>(&modal);
    QVERIFY(dialog);
    dialog->setTextValue(text);
    dialog->accept();
  };
}

// Pixels of the F0 view (inside its border) in `colour`.
int f0PixelsOf(EditorWindow& window, QRgb colour) {
  const QImage picture = window.clientArea().grab().toImage();
  int count = 0;
  for (int y = 313; y < 413; ++y) {
    for (int x = 34; x < 787; ++x) count += (picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
  }
  return count;
}

constexpr QRgb noteBlue = 0x0000c8;

}  // namespace

class SyllableCommandTest : public QObject {
  Q_OBJECT
 private slots:
  void itemsFollowTheDocument();
  void proposalsFillTheFreeSpaceOfTheSelection();
  void lyricsGoIntoTheSyllablesFromTheSelectedOne();
  void lyricsAfterProposalsAlignThemAsTheCommandLineDoes();
  void aMoraTooLongIsRefusedWithTheRegistrationMessage();
  void notesAreDrawnOnlyWhenAskedForAndRemembered();
  void noteNames();
};

void SyllableCommandTest::itemsFollowTheDocument() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  QVERIFY(!window.menuItem(menu::autoSyllables)->isEnabled());
  QVERIFY(!window.menuItem(menu::flowLyrics)->isEnabled());
  QVERIFY(window.menuItem(menu::showNotes)->isEnabled());
  QVERIFY(window.menuItem(menu::showNotes)->isCheckable());
  openTestDocument(window);
  QVERIFY(window.menuItem(menu::autoSyllables)->isEnabled());
  QVERIFY(window.menuItem(menu::flowLyrics)->isEnabled());
  window.disableDocumentUi();
  QVERIFY(!window.menuItem(menu::autoSyllables)->isEnabled());
}

void SyllableCommandTest::proposalsFillTheFreeSpaceOfTheSelection() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  VoiceProject& project = *window.project;
  // The test document is voiced from 1 s to 4 s; one syllable is there already.
  setSyllable(project, 0, 200, 250);
  window.selStart = 3.0f;  // the selection may run backwards
  window.selEnd = 1.5f;
  window.onCommand(menu::autoSyllables);
  const std::vector<const Syllable*> used = usedInTimeOrder(project);
  QVERIFY(used.size() >= 2);
  QCOMPARE(project.syllables()[0].start, 200);
  QCOMPARE(project.syllables()[0].end, 250);
  for (std::size_t i = 0; i < used.size(); ++i) {
    QVERIFY(used[i]->start >= 150);
    QVERIFY(used[i]->end <= 300);
    QVERIFY(used[i]->start < used[i]->end);
    if (i > 0) QVERIFY(used[i]->start >= used[i - 1]->end);
    if (used[i] != &project.syllables()[0]) QCOMPARE(lyricOf(*used[i]), std::string("あ"));
  }
  QVERIFY(QString::fromStdString(window.statusText()).contains(QString::fromUtf8("登録")));

  // Without a selection: the whole recording; nothing new fits where
  // everything is taken.
  window.selStart = window.selEnd = 0;
  window.onCommand(menu::autoSyllables);
  const std::size_t afterWhole = usedInTimeOrder(project).size();
  QVERIFY(afterWhole > used.size());
  window.onCommand(menu::autoSyllables);
  QCOMPARE(usedInTimeOrder(project).size(), afterWhole);
}

void SyllableCommandTest::lyricsAfterProposalsAlignThemAsTheCommandLineDoes() {
  // Six legato notes on a vowel each, written as a WAV and opened.
  NotePlan plan;
  plan.count = 6;
  plan.phraseNotes = 3;
  SungLineRecipe recipe;
  recipe.notes = planNotes(plan);
  recipe.noteVowels = {Vowel::a, Vowel::i, Vowel::u, Vowel::e, Vowel::o};
  const SungLine line = synthSungLine(recipe);
  std::vector<std::int16_t> pcm;
  for (const float v : line.samples)
    pcm.push_back(static_cast<std::int16_t>(std::clamp(std::lround(v), -32767L, 32767L)));
  WavFormat layout;
  layout.sampleRate = static_cast<std::uint32_t>(line.sampleRate);
  TempDir dir;
  writeFile(dir.path("take.wav"), makeWav16(layout, pcm));
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openWaveThroughCommand(window, dir.path("take.wav"));
  VoiceProject& project = *window.project;

  window.selStart = window.selEnd = 0;
  window.onCommand(menu::autoSyllables);
  ModalAnswerer answerer;
  answerer.expect(typeLyrics(QString::fromUtf8("あいうえおあ")));
  window.onCommand(menu::flowLyrics);
  QCOMPARE(answerer.unexpectedModals(), 0);

  // What --lyrics proposes over the whole recording, each with its mora.
  const std::vector<std::string> morae = splitMorae("あいうえおあ");
  const ProposalResult expected =
      proposeSyllables(proposalTracks(project), {0, project.frameCount()}, moraOnsets(morae));
  const std::vector<const Syllable*> used = usedInTimeOrder(project);
  QCOMPARE(used.size(), expected.syllables.size());
  QCOMPARE(used.size(), morae.size());
  for (std::size_t i = 0; i < used.size(); ++i) {
    QCOMPARE(used[i]->start, expected.syllables[i].start);
    QCOMPARE(used[i]->end, std::min(expected.syllables[i].end, project.frameCount() - 1));
    QCOMPARE(lyricOf(*used[i]), morae[i]);
  }
}

void SyllableCommandTest::lyricsGoIntoTheSyllablesFromTheSelectedOne() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  VoiceProject& project = *window.project;
  setSyllable(project, 0, 300, 320);
  setSyllable(project, 1, 100, 120);
  setSyllable(project, 2, 200, 220);
  ModalAnswerer answerer;
  answerer.expect(typeLyrics(QString::fromUtf8("ハナビ、キャ")));
  project.syllables().select(2);
  window.onCommand(menu::flowLyrics);
  QCOMPARE(answerer.pendingHandlers(), 0);
  QCOMPARE(lyricOf(project.syllables()[1]), std::string(""));
  QCOMPARE(lyricOf(project.syllables()[2]), std::string("は"));
  QCOMPARE(lyricOf(project.syllables()[0]), std::string("な"));
  QCOMPARE(window.statusText(),
           std::string("歌詞を2音節に入れました（入らなかった歌詞2・歌詞のない音節0）"));

  // A cancelled dialog changes nothing.
  answerer.expect([](QWidget& modal) { qobject_cast<QDialog*>(&modal)->reject(); });
  project.syllables().select(-1);
  window.onCommand(menu::flowLyrics);
  QCOMPARE(lyricOf(project.syllables()[1]), std::string(""));
}

void SyllableCommandTest::aMoraTooLongIsRefusedWithTheRegistrationMessage() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  VoiceProject& project = *window.project;
  setSyllable(project, 0, 100, 120);
  ModalAnswerer answerer;
  QString message;
  answerer.expect(typeLyrics(QString::fromUtf8("あ abcdefghij")));
  answerer.expect(clickMessageButton(QMessageBox::Ok, &message));
  window.onCommand(menu::flowLyrics);
  QCOMPARE(answerer.pendingHandlers(), 0);
  QVERIFY(message.startsWith(QString::fromUtf8("歌詞が長すぎます")));
  QCOMPARE(lyricOf(project.syllables()[0]), std::string(""));
}

void SyllableCommandTest::notesAreDrawnOnlyWhenAskedForAndRemembered() {
  const QVariant saved = QSettings().value("view/showNotes");
  QSettings().remove("view/showNotes");
  {
    EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
    openTestDocument(window);
    setSyllable(*window.project, 0, 120, 200);
    view::redrawViews(*window.project, window.viewState, 0.0f, 0.0f);
    QVERIFY(!window.showsNotes());
    QCOMPARE(f0PixelsOf(window, noteBlue), 0);
    window.onCommand(menu::showNotes);
    QVERIFY(window.showsNotes());
    QVERIFY(window.menuItem(menu::showNotes)->isChecked());
    QVERIFY(f0PixelsOf(window, noteBlue) > 50);
    // TALVORO_PNG_OUT names a folder for a picture a person can look at.
    const QString out = qEnvironmentVariable("TALVORO_PNG_OUT");
    if (!out.isEmpty()) {
      QVERIFY(
          window.clientArea().grab().save(QDir(out).filePath(QStringLiteral("notes_over_f0.png"))));
    }
  }
  {
    EditorWindow again(std::string(), {ui::UiLanguage::japanese, {}});
    QVERIFY(again.showsNotes());
    again.onCommand(menu::showNotes);
  }
  QVERIFY(!QSettings().value("view/showNotes").toBool());
  if (saved.isValid()) QSettings().setValue("view/showNotes", saved);
}

void SyllableCommandTest::noteNames() {
  QCOMPARE(view::noteName(60), std::string("C4"));
  QCOMPARE(view::noteName(67), std::string("G4"));
  QCOMPARE(view::noteName(69), std::string("A4"));
  QCOMPARE(view::noteName(70), std::string("A#4"));
  QCOMPARE(view::noteName(33), std::string("A1"));
  QCOMPARE(view::noteName(11), std::string("B-1"));
}

std::unique_ptr<QObject> makeSyllableCommandTest() {
  return std::make_unique<SyllableCommandTest>();
}

}  // namespace talvoro::testing

#include "syllable_command_test.moc"
