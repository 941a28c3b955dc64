// The window's USTX, MusicXML and label exports and the "テンポ…" dialog, on
// the real window with its real dialogs and message boxes.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>
#include <fstream>
#include <sstream>
#include <tuple>

#include "modal_answerer.h"
#include "support/wav_fixture.h"
#include "test_document.h"
#include "ui/editor_window.h"
#include "ui/tempo_dialog.h"
#include "ui_test_suites.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

namespace {

// Answers the tempo dialog with a number, or with 自動で求める when `bpm` is 0;
// records what the dialog showed about the automatic search.
ModalAnswerer::Handler answerTempo(double bpm, QString* found = nullptr) {
  // The closure copies the `found` pointer, so the QString behind it must outlive the command that
  // opens the dialog. Any other dialog is rejected, which lets the blocked command return.
  return [=](QWidget& modal) {
    auto* dialog = qobject_cast<ui::TempoDialog*>(&modal);
    if (!dialog) {
      qWarning("expected the tempo dialog");
      if (auto* other = qobject_cast<QDialog*>(&modal)) other->reject();
      return;
    }
    dialog->automaticBox().setChecked(bpm == 0);
    if (bpm != 0) dialog->bpmBox().setValue(bpm);
    // Read after the check box is set and before accept(), because the label of a closed dialog no
    // longer counts as visible. A hidden label is recorded as an empty string.
    if (found) *found = dialog->foundLabel().isVisible() ? dialog->foundLabel().text() : QString();
    dialog->accept();
  };
}

void registerSyllable(EditorWindow& window, float from, float to, const char* lyric) {
  window.host().setEditText(ui::controlId::lyric, lyric);
  window.setSelection({from, to});
  window.onCommand(ui::controlId::registerSyllable);
}

}  // namespace

class ExportCommandTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { ui::saveTempoSetting({}); }
  void tempoIsRememberedByTheWindowNotTheProject();
  void exportsWriteAtTheChosenTempo();
  void automaticTempoSaysWhenItFallsBack();
  void failedExportNamesTheFileAndTheReason();
  void statusBarSaysWhatWasWrittenAndWhere();
  void saveDialogsProposeTheDocumentsName();
  void exportsNeedADocumentTheTempoDoesNot();
  void tempoDialogGrowsToItsExplanation();
  void smfLyricsAreAChoiceTheWindowRemembers();
};

void ExportCommandTest::tempoIsRememberedByTheWindowNotTheProject() {
  {
    EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
    QCOMPARE(window.scoreTempo().bpm, 150.0);
    QVERIFY(!window.scoreTempo().automatic);
    ModalAnswerer answerer;
    answerer.expect(answerTempo(96.5));
    window.onCommand(ui::menu::chooseTempo);
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(window.scoreTempo().bpm, 96.5);
  }
  {
    EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
    QCOMPARE(window.scoreTempo().bpm, 96.5);
    // Cancelling keeps the tempo.
    ModalAnswerer answerer;
    answerer.expect([](QWidget& modal) { qobject_cast<QDialog*>(&modal)->reject(); });
    window.onCommand(ui::menu::chooseTempo);
    QCOMPARE(window.scoreTempo().bpm, 96.5);
    answerer.expect(answerTempo(0));
    window.onCommand(ui::menu::chooseTempo);
    QVERIFY(window.scoreTempo().automatic);
  }
  EditorWindow again(std::string(), {ui::UiLanguage::simplifiedChinese, {}});
  QVERIFY(again.scoreTempo().automatic);
  ui::TempoDialog dialog(&again, ui::UiLanguage::simplifiedChinese, again.scoreTempo(), nullptr);
  QCOMPARE(dialog.windowTitle(), QString::fromUtf8("速度"));
  QCOMPARE(dialog.automaticBox().text(), QString::fromUtf8("自动求出"));
  QVERIFY(!dialog.bpmBox().isEnabled());
}

void ExportCommandTest::exportsWriteAtTheChosenTempo() {
  TempDir dir;
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  registerSyllable(window, 1.0f, 1.5f, "か");
  registerSyllable(window, 2.0f, 2.25f, "な");
  ModalAnswerer answerer;
  answerer.expect(answerTempo(96));
  window.onCommand(ui::menu::chooseTempo);

  FileDialogSeen seen;
  answerer.expect(chooseFile(QString::fromStdString(dir.path("take.ustx")), &seen));
  window.onCommand(ui::menu::exportUstx);
  QCOMPARE(seen.title, QString::fromUtf8("USTXファイル出力"));
  QCOMPARE(seen.nameFilters, (QStringList{"USTX files(*.ustx)", "All Files(*.*)"}));
  QCOMPARE(seen.defaultSuffix, QStringLiteral("ustx"));
  QVERIFY(seen.save && seen.confirmsOverwrite);
  const std::string ustx = readTextFile(dir.path("take.ustx"));
  QVERIFY(ustx.find("- {position: 0, bpm: 96}") != std::string::npos);
  QVERIFY(ustx.find("lyric: か") != std::string::npos);
  QVERIFY(ustx.find("position: 768\n") != std::string::npos);  // 1 s at 96 BPM

  answerer.expect(chooseFile(QString::fromStdString(dir.path("take.musicxml")), &seen));
  window.onCommand(ui::menu::exportMusicXml);
  QCOMPARE(seen.title, QString::fromUtf8("MusicXMLファイル出力"));
  QCOMPARE(seen.defaultSuffix, QStringLiteral("musicxml"));
  const std::string score = readTextFile(dir.path("take.musicxml"));
  QVERIFY(score.find("<sound tempo=\"96\" />") != std::string::npos);
  QVERIFY(score.find("<text>な</text>") != std::string::npos);

  answerer.expect(chooseFile(QString::fromStdString(dir.path("take.txt")), &seen));
  window.onCommand(ui::menu::exportLabels);
  QCOMPARE(seen.title, QString::fromUtf8("ラベルファイル出力"));
  QCOMPARE(seen.nameFilters, (QStringList{"Label files(*.txt)", "All Files(*.*)"}));
  QCOMPARE(readTextFile(dir.path("take.txt")), std::string("1.000\t1.500\tか\n2.000\t2.250\tな\n"));

  // The VSQ and SMF entries use the same tempo: 625 000 µs a quarter.
  answerer.expect(chooseFile(QString::fromStdString(dir.path("take.mid"))));
  window.onCommand(ui::menu::exportSmf);
  const std::vector<std::uint8_t> smf = readFile(dir.path("take.mid"));
  QVERIFY(smf.size() > 29);
  QCOMPARE((std::vector<std::uint8_t>(smf.begin() + 22, smf.begin() + 29)),
           (std::vector<std::uint8_t>{0x00, 0xFF, 0x51, 0x03, 0x09, 0x89, 0x68}));
  answerer.expect(chooseFile(QString::fromStdString(dir.path("take.vsq"))));
  window.onCommand(ui::menu::exportVsq);
  const std::vector<std::uint8_t> vsq = readFile(dir.path("take.vsq"));
  QVERIFY(vsq.size() > 45);
  QCOMPARE((std::vector<std::uint8_t>(vsq.begin() + 38, vsq.begin() + 45)),
           (std::vector<std::uint8_t>{0x00, 0xFF, 0x51, 0x03, 0x09, 0x89, 0x68}));
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void ExportCommandTest::automaticTempoSaysWhenItFallsBack() {
  TempDir dir;
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  registerSyllable(window, 1.0f, 1.5f, "か");
  ModalAnswerer answerer;
  QString found;
  answerer.expect(answerTempo(0, &found));
  window.onCommand(ui::menu::chooseTempo);
  QCOMPARE(found, QString::fromUtf8(
                      "一定のテンポが見つかりません（音の始まり 1 個）。150 BPMで書き出します"));

  QString message;
  answerer.expect(chooseFile(QString::fromStdString(dir.path("take.ustx"))));
  answerer.expect(clickMessageButton(QMessageBox::Ok, &message));
  window.onCommand(ui::menu::exportUstx);
  QCOMPARE(message, found);
  QVERIFY(readTextFile(dir.path("take.ustx")).find("bpm: 150") != std::string::npos);
  // Labels need no tempo: no message.
  answerer.expect(chooseFile(QString::fromStdString(dir.path("take.txt"))));
  window.onCommand(ui::menu::exportLabels);
  QCOMPARE(answerer.unexpectedModals(), 0);
  QCOMPARE(answerer.pendingHandlers(), 0);
}

void ExportCommandTest::failedExportNamesTheFileAndTheReason() {
  TempDir dir;
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openTestDocument(window);
  registerSyllable(window, 1.0f, 1.5f, "か");
  struct Case {
    int id;
    const char* name;
    const char* format;
  };
  for (const Case& c : {Case{ui::menu::exportUstx, "take.ustx", "USTX"},
                        Case{ui::menu::exportMusicXml, "take.musicxml", "MusicXML"},
                        Case{ui::menu::exportLabels, "take.txt", "ラベル"}}) {
    const std::string path = dir.path("missing/") + c.name;
    ModalAnswerer answerer;
    QString message;
    QString caption;
    answerer.expect(chooseFile(QString::fromStdString(path)));
    answerer.expect(clickMessageButton(QMessageBox::Ok, &message, &caption));
    window.onCommand(c.id);
    QCOMPARE(message, QString::fromStdString(std::string(c.format) + "ファイルを作成できません: " +
                                             path + " (No such file or directory)"));
    QCOMPARE(caption, QStringLiteral("Talvoro"));
    QCOMPARE(window.statusText(), message.toStdString());
  }
}

void ExportCommandTest::statusBarSaysWhatWasWrittenAndWhere() {
  for (const auto& [language, written] :
       {std::pair{ui::UiLanguage::japanese, " を書き出しました"},
        std::pair{ui::UiLanguage::simplifiedChinese, "已写出 "}}) {
    TempDir dir;
    const bool chinese = language == ui::UiLanguage::simplifiedChinese;
    EditorWindow window(std::string(), {language, {}});
    openTestDocument(window);
    registerSyllable(window, 1.0f, 1.5f, "か");
    ModalAnswerer answerer;
    for (const auto& [id, name] :
         {std::pair{ui::menu::exportVsq, "take.vsq"}, std::pair{ui::menu::exportSmf, "take.mid"},
          std::pair{ui::menu::exportUstx, "take.ustx"},
          std::pair{ui::menu::exportMusicXml, "take.musicxml"},
          std::pair{ui::menu::exportLabels, "take.txt"}}) {
      window.showStatus("");
      const std::string path = dir.path(name);
      answerer.expect(chooseFile(QString::fromStdString(path)));
      window.onCommand(id);
      const std::string done = chinese ? written + path : path + written;
      QVERIFY2(window.statusText() == done, window.statusText().c_str());
      QCOMPARE(window.statusLine().currentMessage(), QString::fromStdString(window.statusText()));

      // Into a folder that is not there: the refusal, which names the file
      // and the system's reason.
      const std::string missing = dir.path("missing/") + name;
      QString message;
      answerer.expect(chooseFile(QString::fromStdString(missing)));
      answerer.expect(clickMessageButton(QMessageBox::Ok, &message));
      window.onCommand(id);
      QVERIFY2(message.contains(QString::fromStdString(missing)), qPrintable(message));
      QVERIFY2(message.contains(QStringLiteral("No such file or directory")), qPrintable(message));
      QCOMPARE(window.statusText(), message.toStdString());
    }
    QCOMPARE(answerer.unexpectedModals(), 0);
  }
}

void ExportCommandTest::saveDialogsProposeTheDocumentsName() {
  TempDir dir;
  const std::string wav = dir.path("take.wav");
  QVERIFY(writeFile(wav, steadyNoteWav(1.0)));
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  openWaveThroughCommand(window, wav);
  ModalAnswerer answerer;
  FileDialogSeen seen;
  for (const auto& [id, proposed] :
       {std::pair{ui::menu::saveProjectAs, "take.tlo"}, std::pair{ui::menu::exportVsq, "take.vsq"},
        std::pair{ui::menu::exportSmf, "take.mid"},
        std::pair{ui::menu::exportMusicXml, "take.musicxml"}}) {
    answerer.expect(cancelDialog(&seen));
    window.onCommand(id);
    QCOMPARE(seen.fileName, QString::fromUtf8(proposed));
    QCOMPARE(seen.directory, QString::fromStdString(dir.dir()));
  }
  // Once saved under another name, that name.
  answerer.expect(chooseFile(QString::fromStdString(dir.path("song.tlo"))));
  window.onCommand(ui::menu::saveProjectAs);
  answerer.expect(cancelDialog(&seen));
  window.onCommand(ui::menu::exportUstx);
  QCOMPARE(seen.fileName, QStringLiteral("song.ustx"));
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void ExportCommandTest::exportsNeedADocumentTheTempoDoesNot() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  for (int id : {ui::menu::exportUstx, ui::menu::exportMusicXml, ui::menu::exportLabels}) {
    QVERIFY(!window.menuItem(id)->isEnabled());
  }
  QVERIFY(window.menuItem(ui::menu::chooseTempo)->isEnabled());
  openTestDocument(window);
  for (int id : {ui::menu::exportUstx, ui::menu::exportMusicXml, ui::menu::exportLabels}) {
    QVERIFY(window.menuItem(id)->isEnabled());
  }
}

void ExportCommandTest::tempoDialogGrowsToItsExplanation() {
  for (const ui::UiLanguage language :
       {ui::UiLanguage::japanese, ui::UiLanguage::simplifiedChinese}) {
    EditorWindow window(std::string(), {language, {}});
    openTestDocument(window);
    registerSyllable(window, 1.0f, 1.5f, "か");
    ui::TempoDialog dialog(&window, language, {}, window.document());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.automaticBox().setChecked(true);
    QTRY_VERIFY(dialog.foundLabel().isVisible());
    QLabel& found = dialog.foundLabel();
    QVERIFY(!found.text().isEmpty());
    // The whole explanation is shown: the label is as tall as its wrapped
    // text and lies inside the dialog.
    QTRY_VERIFY2(found.height() >= found.heightForWidth(found.width()),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(found.height())
                                .arg(found.heightForWidth(found.width()))));
    QVERIFY(dialog.rect().contains(found.geometry()));
    dialog.automaticBox().setChecked(false);
    QVERIFY(!found.isVisible());
  }
}

// The suite class is defined in this source file, so code elsewhere gets it through this factory
// as a plain QObject.
std::unique_ptr<QObject> makeExportCommandTest() { return std::make_unique<ExportCommandTest>(); }

void ExportCommandTest::smfLyricsAreAChoiceTheWindowRemembers() {
  const QVariant saved = QSettings().value("export/smfLyrics");
  QSettings().remove("export/smfLyrics");
  TempDir dir;
  auto lyricEvents = [](const std::vector<std::uint8_t>& file) {
    int count = 0;
    for (std::size_t at = 0; at + 1 < file.size(); ++at)
      count += file[at] == 0xFF && file[at + 1] == 0x05;
    return count;
  };
  {
    EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
    QAction* item = window.menuItem(ui::menu::smfLyrics);
    QVERIFY(item->isCheckable());
    QVERIFY(!item->isChecked());
    QVERIFY(item->isEnabled());  // a setting: no document needed
    openTestDocument(window);
    registerSyllable(window, 1.0f, 1.5f, "か");
    registerSyllable(window, 2.0f, 2.25f, "な");
    ModalAnswerer answerer;
    answerer.expect(chooseFile(QString::fromStdString(dir.path("plain.mid"))));
    window.onCommand(ui::menu::exportSmf);
    QCOMPARE(lyricEvents(readFile(dir.path("plain.mid"))), 0);

    window.onCommand(ui::menu::smfLyrics);
    QVERIFY(item->isChecked());
    answerer.expect(chooseFile(QString::fromStdString(dir.path("sung.mid"))));
    window.onCommand(ui::menu::exportSmf);
    QCOMPARE(lyricEvents(readFile(dir.path("sung.mid"))), 2);
  }
  {
    EditorWindow again(std::string(), {ui::UiLanguage::simplifiedChinese, {}});
    QVERIFY(again.smfLyrics());
    QVERIFY(again.menuItem(ui::menu::smfLyrics)->isChecked());
    QCOMPARE(again.menuItem(ui::menu::smfLyrics)->text(), QString::fromUtf8("SMF中包含歌词"));
    again.onCommand(ui::menu::smfLyrics);
  }
  QVERIFY(!QSettings().value("export/smfLyrics").toBool());
  if (saved.isValid()) {
    QSettings().setValue("export/smfLyrics", saved);
  } else {
    QSettings().remove("export/smfLyrics");
  }
}

}  // namespace talvoro::testing

#include "export_command_test.moc"
