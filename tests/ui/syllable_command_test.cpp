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
    if (slot.startFrame >= 0) used.push_back(&slot);
  }
  std::sort(used.begin(), used.end(),
            [](const Syllable* a, const Syllable* b) { return a->startFrame < b->startFrame; });
  return used;
}

std::string lyricOf(const Syllable& slot) { return cp932ToUtf8Lossy(slot.lyric.data()); }

void setSyllable(VoiceProject& project, int slot, std::int32_t start, std::int32_t end,
                 const char* lyric = "") {
  Syllable syllable;
  syllable.startFrame = start;
  syllable.endFrame = end;
  const std::string bytes = utf8ToCp932(lyric).value_or(std::string());
  std::copy(bytes.begin(), bytes.end(), syllable.lyric.begin());
  project.syllables().put(static_cast<std::size_t>(slot), syllable);
}

// Types `text` into the one-line dialog and accepts it; `label` gets what the
// dialog said.
ModalAnswerer::Handler typeLyrics(const QString& text, QString* label = nullptr) {
  return [text, label](QWidget& modal) {
    auto* dialog = qobject_cast<QInputDialog*>(&modal);
    QVERIFY(dialog);
    if (label) *label = dialog->labelText();
    dialog->setTextValue(text);
    dialog->accept();
  };
}

// The lyrics of the used syllables in time order, one blank between them.
std::string lyricsInTimeOrder(const VoiceProject& project) {
  std::string lyrics;
  for (const Syllable* used : usedInTimeOrder(project)) {
    if (!lyrics.empty()) lyrics += ' ';
    lyrics += lyricOf(*used);
  }
  return lyrics;
}

// Five proposed syllables, each with the placeholder あ: 0.5, 1.0, 1.5, 2.0
// and 2.5 s, 0.3 s long, registered in reverse slot order.
void proposeFive(VoiceProject& project) {
  for (int i = 0; i < 5; ++i) setSyllable(project, 4 - i, 50 + 50 * i, 80 + 50 * i, "あ");
}

// Pixels of the F0 view (inside its border) in `colour`.
int f0PixelsOf(EditorWindow& window, QRgb colour) {
  // Counts exact matches in a fixed area of 753 by 100 pixels, so it depends on the window layout
  // staying put. The mask drops the alpha byte, which the grabbed picture sets and a constant such
  // as noteBlue does not.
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
  void aPourStartsWhereTheDialogSays();
  void aTimeSelectionBoundsThePour();
  void placeholderLyricsCountAsWithout();
  void lyricsThatAreNotKanaAreRefusedOrSkipped();
  void notesAreDrawnOnlyWhenAskedForAndRemembered();
  void noteNames();
  void notesAreLabelledAsTheVsqSingsThem();
};

void SyllableCommandTest::itemsFollowTheDocument() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  QVERIFY(!window.menuItem(ui::menu::autoSyllables)->isEnabled());
  QVERIFY(!window.menuItem(ui::menu::flowLyrics)->isEnabled());
  QVERIFY(window.menuItem(ui::menu::showNotes)->isEnabled());
  QVERIFY(window.menuItem(ui::menu::showNotes)->isCheckable());
  openTestDocument(window);
  QVERIFY(window.menuItem(ui::menu::autoSyllables)->isEnabled());
  QVERIFY(window.menuItem(ui::menu::flowLyrics)->isEnabled());
  window.disableDocumentUi();
  QVERIFY(!window.menuItem(ui::menu::autoSyllables)->isEnabled());
}

void SyllableCommandTest::proposalsFillTheFreeSpaceOfTheSelection() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  VoiceProject& project = *window.document();
  // The test document is voiced from 1 s to 4 s; one syllable is there already.
  setSyllable(project, 0, 200, 250);
  window.setSelection({3.0f, 1.5f});  // the selection may run backwards
  window.onCommand(ui::menu::autoSyllables);
  const std::vector<const Syllable*> used = usedInTimeOrder(project);
  QVERIFY(used.size() >= 2);
  QCOMPARE(project.syllables()[0].startFrame, 200);
  QCOMPARE(project.syllables()[0].endFrame, 250);
  for (std::size_t i = 0; i < used.size(); ++i) {
    QVERIFY(used[i]->startFrame >= 150);
    QVERIFY(used[i]->endFrame <= 300);
    QVERIFY(used[i]->startFrame < used[i]->endFrame);
    if (i > 0) QVERIFY(used[i]->startFrame >= used[i - 1]->endFrame);
    if (used[i] != &project.syllables()[0]) QCOMPARE(lyricOf(*used[i]), std::string("あ"));
  }
  QVERIFY(QString::fromStdString(window.statusText()).contains(QString::fromUtf8("登録")));

  // Without a selection: the whole recording; nothing new fits where
  // everything is taken.
  window.setSelection(ui::Selection::at(0));
  window.onCommand(ui::menu::autoSyllables);
  const std::size_t afterWhole = usedInTimeOrder(project).size();
  QVERIFY(afterWhole > used.size());
  window.onCommand(ui::menu::autoSyllables);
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
  TempDir dir;
  writeFile(dir.path("take.wav"), sungLineWav(recipe));
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openWaveThroughCommand(window, dir.path("take.wav"));
  VoiceProject& project = *window.document();

  window.setSelection(ui::Selection::at(0));
  window.onCommand(ui::menu::autoSyllables);
  ModalAnswerer answerer;
  answerer.expect(typeLyrics(QString::fromUtf8("あいうえおあ")));
  window.onCommand(ui::menu::flowLyrics);
  QCOMPARE(answerer.unexpectedModals(), 0);

  // What --lyrics proposes over the whole recording, each with its mora.
  const std::vector<std::string> morae = splitMorae("あいうえおあ");
  const ProposalResult expected =
      proposeSyllables(proposalTracks(project), {0, project.frameCount()}, moraOnsets(morae));
  const std::vector<const Syllable*> used = usedInTimeOrder(project);
  QCOMPARE(used.size(), expected.syllables.size());
  QCOMPARE(used.size(), morae.size());
  for (std::size_t i = 0; i < used.size(); ++i) {
    QCOMPARE(used[i]->startFrame, expected.syllables[i].start);
    QCOMPARE(used[i]->endFrame, std::min(expected.syllables[i].end, project.frameCount() - 1));
    QCOMPARE(lyricOf(*used[i]), morae[i]);
  }
}

void SyllableCommandTest::lyricsGoIntoTheSyllablesFromTheSelectedOne() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  VoiceProject& project = *window.document();
  setSyllable(project, 0, 300, 320);
  setSyllable(project, 1, 100, 120);
  setSyllable(project, 2, 200, 220);
  ModalAnswerer answerer;
  answerer.expect(typeLyrics(QString::fromUtf8("ハナビ、キャ")));
  project.syllables().select(2);
  window.onCommand(ui::menu::flowLyrics);
  QCOMPARE(answerer.pendingHandlers(), 0);
  QCOMPARE(lyricOf(project.syllables()[1]), std::string(""));
  QCOMPARE(lyricOf(project.syllables()[2]), std::string("は"));
  QCOMPARE(lyricOf(project.syllables()[0]), std::string("な"));
  QCOMPARE(window.statusText(),
           std::string("歌詞を2音節に入れました（入らなかった歌詞2・歌詞のない音節0）"));

  // A cancelled dialog changes nothing.
  answerer.expect([](QWidget& modal) { qobject_cast<QDialog*>(&modal)->reject(); });
  project.syllables().select(-1);
  window.onCommand(ui::menu::flowLyrics);
  QCOMPARE(lyricOf(project.syllables()[1]), std::string(""));
}

void SyllableCommandTest::aMoraTooLongIsRefusedWithTheRegistrationMessage() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  VoiceProject& project = *window.document();
  setSyllable(project, 0, 100, 120);
  ModalAnswerer answerer;
  QString message;
  answerer.expect(typeLyrics(QString::fromUtf8("あ abcdefghij")));
  answerer.expect(clickMessageButton(QMessageBox::Ok, &message));
  window.onCommand(ui::menu::flowLyrics);
  QCOMPARE(answerer.pendingHandlers(), 0);
  QVERIFY(message.startsWith(QString::fromUtf8("歌詞が長すぎます")));
  QCOMPARE(lyricOf(project.syllables()[0]), std::string(""));
}

void SyllableCommandTest::aPourStartsWhereTheDialogSays() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  VoiceProject& project = *window.document();
  proposeFive(project);
  const struct {
    float selStart;
    float selEnd;
    int selected;
    const char* said;
    const char* lyrics;
  } cases[] = {
      // No selection, no selected syllable: from the first to the last.
      {0, 0, -1, "0.500 秒の音節から最後まで（5音節）", "か き く け こ"},
      // The selected syllable.
      {0, 0, 2, "1.500 秒の音節から最後まで（3音節）", "あ あ か き く"},
      // The selected syllable's own range (a second click on it): the same.
      {1.5f, 1.8f, 2, "1.500 秒の音節から最後まで（3音節）", "あ あ か き く"},
      // A time selection, backwards: its first syllable, to its end.
      {2.2f, 0.9f, 4, "1.000 秒の音節から選択範囲の終わりまで（3音節）", "あ か き く あ"},
  };
  ModalAnswerer answerer;
  for (const auto& c : cases) {
    proposeFive(project);
    project.syllables().select(c.selected);
    window.setSelection({c.selStart, c.selEnd});
    QString said;
    answerer.expect(typeLyrics(QString::fromUtf8("かきくけこ"), &said));
    window.onCommand(ui::menu::flowLyrics);
    QCOMPARE(answerer.pendingHandlers(), 0);
    QVERIFY2(said.endsWith(QString::fromUtf8(c.said)), qPrintable(said));
    QCOMPARE(lyricsInTimeOrder(project), std::string(c.lyrics));
  }
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void SyllableCommandTest::aTimeSelectionBoundsThePour() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  VoiceProject& project = *window.document();
  proposeFive(project);
  ModalAnswerer answerer;
  // 1.4 to 2.3 s holds the syllables at 1.5 and 2.0 s: two of five morae go in.
  window.setSelection({1.4f, 2.3f});
  answerer.expect(typeLyrics(QString::fromUtf8("らりるれろ")));
  window.onCommand(ui::menu::flowLyrics);
  QCOMPARE(lyricsInTimeOrder(project), std::string("あ あ ら り あ"));
  QCOMPARE(window.statusText(),
           std::string("歌詞を2音節に入れました（入らなかった歌詞3・歌詞のない音節0）"));
  // One step takes it back.
  window.onCommand(ui::menu::undo);
  QCOMPARE(lyricsInTimeOrder(project), std::string("あ あ あ あ あ"));

  // A selection without a syllable says so and asks nothing.
  window.setSelection({3.0f, 4.0f});
  window.onCommand(ui::menu::flowLyrics);
  QCOMPARE(window.statusText(), std::string("選択範囲に音節がありません"));
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void SyllableCommandTest::placeholderLyricsCountAsWithout() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  VoiceProject& project = *window.document();
  proposeFive(project);
  setSyllable(project, 0, 250, 280, "さ");  // the last one has a lyric of its own
  ModalAnswerer answerer;
  answerer.expect(typeLyrics(QString::fromUtf8("か")));
  window.onCommand(ui::menu::flowLyrics);
  QCOMPARE(lyricsInTimeOrder(project), std::string("か あ あ あ さ"));
  QCOMPARE(window.statusText(),
           std::string("歌詞を1音節に入れました（入らなかった歌詞0・歌詞のない音節3）"));
}

void SyllableCommandTest::lyricsThatAreNotKanaAreRefusedOrSkipped() {
  for (const auto& [language, named] :
       {std::pair{ui::UiLanguage::japanese,
                  "次の歌詞は歌えません（かなではありません）: abc 漢 字 😀"},
        std::pair{ui::UiLanguage::simplifiedChinese,
                  "以下歌词无法演唱（不是假名）: abc 漢 字 😀"}}) {
    EditorWindow window(std::string(), {language, {}});
    openTestDocument(window);
    VoiceProject& project = *window.document();
    proposeFive(project);
    const int steps = window.history().stack().index();
    ModalAnswerer answerer;
    QString question;
    // Cancelled: nothing changes, no step.
    answerer.expect(typeLyrics(QString::fromUtf8("さくら abc 漢字 😀")));
    answerer.expect(clickMessageButton(QMessageBox::Cancel, &question));
    window.onCommand(ui::menu::flowLyrics);
    QCOMPARE(answerer.pendingHandlers(), 0);
    QVERIFY2(question.startsWith(QString::fromUtf8(named)), qPrintable(question));
    QCOMPARE(lyricsInTimeOrder(project), std::string("あ あ あ あ あ"));
    QCOMPARE(window.history().stack().index(), steps);
    // Agreed: the kana go in, the rest is left out.
    answerer.expect(typeLyrics(QString::fromUtf8("さくら abc 漢字 😀")));
    answerer.expect(clickMessageButton(QMessageBox::Ok));
    window.onCommand(ui::menu::flowLyrics);
    QCOMPARE(answerer.pendingHandlers(), 0);
    QCOMPARE(lyricsInTimeOrder(project), std::string("さ く ら あ あ"));
    QCOMPARE(answerer.unexpectedModals(), 0);
  }
}

void SyllableCommandTest::notesAreDrawnOnlyWhenAskedForAndRemembered() {
  const QVariant saved = QSettings().value("view/showNotes");
  QSettings().remove("view/showNotes");
  {
    EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
    openTestDocument(window);
    setSyllable(*window.document(), 0, 120, 200);
    view::redrawViews(*window.document(), window.view(), 0.0f, 0.0f);
    QVERIFY(!window.showsNotes());
    QCOMPARE(f0PixelsOf(window, noteBlue), 0);
    window.onCommand(ui::menu::showNotes);
    QVERIFY(window.showsNotes());
    QVERIFY(window.menuItem(ui::menu::showNotes)->isChecked());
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
    again.onCommand(ui::menu::showNotes);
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

void SyllableCommandTest::notesAreLabelledAsTheVsqSingsThem() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  VoiceProject& project = *window.document();
  // Three sung notes: A4, B5 (above the 50 bins of the SMF) and one above the
  // highest VSQ note, which the VSQ sings as the note before it.
  const int frames = project.frameCount();
  std::vector<float> f0(static_cast<std::size_t>(frames), 0.0f);
  std::vector<std::int8_t> volume(static_cast<std::size_t>(frames), 50);
  const struct {
    int start;
    float hz;
  } sung[] = {{100, 440.0f}, {200, 1000.0f}, {300, 2700.0f}};
  for (int i = 0; i < 3; ++i) {
    for (int k = sung[i].start; k < sung[i].start + 50; ++k)
      f0[static_cast<std::size_t>(k)] = sung[i].hz;
    setSyllable(project, i, sung[i].start, sung[i].start + 50);
  }
  project.tracks().restore(F0Params{}, frames, std::move(f0), std::move(volume));
  view::refresh(project, window.view());

  struct Names final : TextRenderer {
    void drawText(Surface&, std::string_view text, int, int, int, std::uint32_t) override {
      drawn.emplace_back(text);
    }
    std::vector<std::string> drawn;
  } names;
  // The layer as the window's view draws it, with its names going to `names`.
  view::ViewState shown(names);
  view::createSurfaces(shown);
  shown.startAt(window.view().maxZoom());
  shown.setZoom(window.view().zoom());
  view::refresh(project, shown);
  shown.setScrollSteps(window.view().scrollSteps());
  names.drawn.clear();  // the F0 axis' labels
  Surface f0View = shown.f0Surface();
  view::drawNoteLayer(project, shown, f0View);
  QCOMPARE(names.drawn, (std::vector<std::string>{"A4", "B5", "B5↑"}));
  QCOMPARE(view::noteLabel(98, false), std::string("D7"));
}

std::unique_ptr<QObject> makeSyllableCommandTest() {
  return std::make_unique<SyllableCommandTest>();
}

}  // namespace talvoro::testing

#include "syllable_command_test.moc"
