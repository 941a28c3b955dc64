// Every text of the window in the menu's language: the menus, the buttons,
// the labels of the picture, the status bar, the file dialogs, the tempo and
// lyric dialogs and the window's questions, walked in both languages, with
// no text of the other language left in either.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include "modal_answerer.h"
#include "support/attached_project.h"
#include "support/wav_fixture.h"
#include "test_document.h"
#include "ui/command_ids.h"
#include "ui/editor_window.h"
#include "ui/file_dialog_requests.h"
#include "ui/qt_translations.h"
#include "ui/tempo_dialog.h"
#include "ui/window_texts.h"
#include "ui_test_suites.h"
#include "view/client_area.h"

using talvoro::ui::EditorWindow;
using talvoro::ui::UiLanguage;

namespace talvoro::testing {

namespace {

// Written alike in both languages.
const std::set<QString> sharedTexts = {
    QString::fromUtf8("保存(&S)"), QString::fromUtf8("保存"), QString::fromUtf8("音量→0(&P)"),
    QString::fromUtf8("音"),       QString::fromUtf8("量"),   QString::fromUtf8("最小"),
    QString::fromUtf8("最大"),     QString::fromUtf8("＋"),   QString::fromUtf8("－"),
    QString::fromUtf8("音量→0"),   QString::fromUtf8("秒"),
};

// Remembers the labels the picture draws.
class TextCollector final : public TextRenderer {
 public:
  void drawText(Surface&, std::string_view text, int, int, int, std::uint32_t) override {
    texts.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
  QStringList texts;
};

void addWidgetTexts(QWidget& root, QStringList& texts) {
  texts << root.windowTitle();
  for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) texts << button->text();
  for (QLabel* label : root.findChildren<QLabel*>()) texts << label->text();
  for (QMenu* menu : root.findChildren<QMenu*>()) texts << menu->title();
  for (QAction* action : root.findChildren<QAction*>()) texts << action->text();
  for (QWidget* widget : root.findChildren<QWidget*>()) texts << widget->toolTip();
}

void addRequestTexts(const FileDialogRequest& request, QStringList& texts) {
  texts << QString::fromStdString(request.title);
  for (const FileFilter& filter : request.filters)
    texts << QString::fromStdString(filter.description);
}

// The texts of the window in `language`, with a document open.
QStringList windowTexts(UiLanguage language) {
  QStringList texts;
  // Qt's own buttons in the language, as the program installs them.
  if (!ui::installQtTranslations(*qApp, language)) texts << QStringLiteral("no Qt translations");
  const auto removeTranslations = qScopeGuard([] {
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  });
  EditorWindow window(std::string(), {language, {}});
  openTestDocument(window);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) qWarning("the window was not shown");
  window.setSelection({1.0f, 2.0f});
  window.onPointerMove(300, 360);
  window.onTimerTick();
  addWidgetTexts(window, texts);

  for (const FileDialogRequest& request :
       {ui::openProjectRequest(language), ui::openRecordingRequest(language),
        ui::movedRecordingRequest(language), ui::saveProjectRequest(language)}) {
    addRequestTexts(request, texts);
  }
  for (const int id : {ui::menu::exportVsq, ui::menu::exportSmf, ui::menu::exportUstx,
                       ui::menu::exportMusicXml, ui::menu::exportLabels}) {
    addRequestTexts(ui::exportRequest(id, language), texts);
  }

  TextCollector labels;
  ClientAreaBackdrop backdrop(labels, ui::backdropTexts(language));
  texts << labels.texts;

  ui::TempoDialog tempo(&window, language, window.scoreTempo(), window.document());
  tempo.automaticBox().setChecked(true);
  addWidgetTexts(tempo, texts);

  // The window's own questions and dialogs, answered by cancelling.
  ModalAnswerer answerer;
  for (const int id :
       {ui::menu::clearF0, ui::menu::clearVolume, ui::menu::doubleF0, ui::menu::halveF0,
        ui::menu::recalcVolume, ui::menu::fixOctaves, ui::menu::about}) {
    QString text;
    QString caption;
    answerer.expect(clickMessageButton(
        id == ui::menu::about ? QMessageBox::Ok : QMessageBox::Cancel, &text, &caption));
    window.onCommand(id);
    texts << text << caption;
  }
  answerer.expect([&texts](QWidget& modal) {
    auto* dialog = qobject_cast<QInputDialog*>(&modal);
    if (dialog) texts << dialog->windowTitle() << dialog->labelText();
    qobject_cast<QDialog*>(&modal)->reject();
  });
  Syllable syllable;
  syllable.startFrame = 100;
  syllable.endFrame = 150;
  window.document()->syllables().put(0, syllable);
  window.onCommand(ui::menu::flowLyrics);
  if (answerer.pendingHandlers() != 0 || answerer.unexpectedModals() != 0)
    texts << QStringLiteral("a dialog was not answered as expected");
  window.history().stack().setClean();
  texts.removeAll(QString());
  return texts;
}

bool hasKana(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x3041 && c.unicode() <= 0x30FF && c != QChar(0x30FB)) return true;
  }
  return false;
}

bool hasCjk(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x3000) return true;
  }
  return false;
}

// A text without Japanese or Chinese may name formats, units and the
// program, nothing else.
bool neutral(const QString& text) {
  static const QRegularExpression allowed(QStringLiteral(
      R"(^(Talvoro.*|OK|F0→[0-9*/ ]+\(&[A-Z]\)|.*\(\*\.[a-z*]+\).*|F0\(Hz\)|\[dB\]|[-+ 0-9.,:%()/]*| ?BPM)$)"));
  return allowed.match(text).hasMatch();
}

// Characters of Simplified Chinese that Japanese writes otherwise (無, 読,
// 損, 開 ...): none of them belongs in a Japanese message.
bool hasSimplifiedOnly(const QString& text) {
  static const QString simplified =
      QString::fromUtf8("无找读损开创帧错误请选择删录设对应这个们时长为样频网缓间标签谱类于结试");
  for (const QChar c : text) {
    if (simplified.contains(c)) return true;
  }
  return false;
}

// Reads every box and dialog the window shows: a message box's text and
// title (a question is answered OK, so that what follows it is seen too), a
// file dialog's title and filters (then closed without a choice).
ModalAnswerer::Handler readModal(QStringList& shown) {
  return [&shown](QWidget& modal) {
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
      shown << box->text() << box->windowTitle();
      box->button(QMessageBox::Ok)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(&modal)) {
      shown << dialog->windowTitle() << dialog->nameFilters();
      dialog->reject();
    } else if (auto* other = qobject_cast<QDialog*>(&modal)) {
      other->reject();
    }
  };
}

// Reads the boxes and dialogs that follow, up to more than any refusal shows.
void readWhatFollows(ModalAnswerer& answerer, QStringList& shown) {
  for (int i = 0; i < 6; ++i) answerer.expect(readModal(shown));
}

// The files the refusals are met with, the same for both languages.
struct RefusalFiles {
  RefusalFiles() {
    WavFormat three;
    three.channels = 3;
    writeFile(threeChannels, makeWav16(three, std::vector<std::int16_t>(3 * 4410, 0)));
    // Above 98 kHz the tracker's stationarity order exceeds its limit and says so.
    WavFormat high;
    high.sampleRate = 100000;
    std::vector<std::int16_t> tone(50000);
    for (std::size_t i = 0; i < tone.size(); ++i) {
      tone[i] = static_cast<std::int16_t>(8000.0 * std::sin(0.0314 * static_cast<double>(i)));
    }
    writeFile(highRate, makeWav16(high, tone));
    writeFile(notAProject, {'n', 'o', 't', ' ', 'a', ' ', 't', 'l', 'o'});
    // A project whose recording is no longer where it was saved.
    const std::string take = dir.path("take.wav");
    writeFile(take, steadyNoteWav(1.0));
    AttachedProject fixture;
    if (!fixture.import(take) || !fixture.save(movedProject)) qWarning("no moved project");
    std::filesystem::remove(take);
    std::filesystem::create_symlink(dir.path("gone/take.vsq"), dir.path(unwritable));
  }
  TempDir dir;
  std::string missing = dir.path("gone.wav");
  std::string threeChannels = dir.path("three.wav");
  std::string highRate = dir.path("high.wav");
  std::string notAProject = dir.path("not.tlo");
  std::string movedProject = dir.path("moved.tlo");
  // A link to a file in a folder that is not there: what it points to cannot be written.
  std::string unwritable = "take.vsq";
};

// The refusals of the core a user meets in the window, each met in a fresh
// window; the answerer reads what it shows.
struct Refusal {
  const char* name;
  std::function<void(EditorWindow&, ModalAnswerer&, QStringList&, const RefusalFiles&)> meet;
};

const Refusal refusals[] = {
    {"a missing recording",
     [](EditorWindow& window, ModalAnswerer& answerer, QStringList& shown,
        const RefusalFiles& files) {
       readWhatFollows(answerer, shown);
       window.openPath(files.missing);
     }},
    {"a recording of three channels",
     [](EditorWindow& window, ModalAnswerer& answerer, QStringList& shown,
        const RefusalFiles& files) {
       readWhatFollows(answerer, shown);
       window.openPath(files.threeChannels);
     }},
    {"a tracker warning",
     [](EditorWindow& window, ModalAnswerer& answerer, QStringList& shown,
        const RefusalFiles& files) {
       readWhatFollows(answerer, shown);
       window.openPath(files.highRate);
     }},
    {"a file that is no project",
     [](EditorWindow& window, ModalAnswerer& answerer, QStringList& shown,
        const RefusalFiles& files) {
       readWhatFollows(answerer, shown);
       window.openPath(files.notAProject);
     }},
    {"a project whose recording moved",
     [](EditorWindow& window, ModalAnswerer& answerer, QStringList& shown,
        const RefusalFiles& files) {
       readWhatFollows(answerer, shown);
       window.openPath(files.movedProject);
     }},
    {"an export that cannot be written",
     [](EditorWindow& window, ModalAnswerer& answerer, QStringList& shown,
        const RefusalFiles& files) {
       openTestDocument(window);
       // Typed into the dialog: a link to a file in a folder that is not there.
       answerer.expect([&files](QWidget& modal) {
         auto* dialog = qobject_cast<QFileDialog*>(&modal);
         if (!dialog) return;
         dialog->setDirectory(QString::fromStdString(files.dir.path("")));
         if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
           name->setText(QString::fromStdString(files.unwritable));
         }
         QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
       });
       readWhatFollows(answerer, shown);
       window.onCommand(ui::menu::exportVsq);
       window.history().stack().setClean();
     }},
    {"a syllable over another",
     [](EditorWindow& window, ModalAnswerer& answerer, QStringList& shown, const RefusalFiles&) {
       openTestDocument(window);
       readWhatFollows(answerer, shown);
       // A drag over the F0 view selects a time; the register button, twice.
       window.onPointerMove(300, 360);
       window.onButtonDown();
       window.onPointerMove(400, 360);
       window.onButtonUp();
       window.host().setEditText(ui::controlId::lyric, "か");
       window.onCommand(ui::controlId::registerSyllable);
       window.onCommand(ui::controlId::registerSyllable);
       window.history().stack().setClean();
     }},
};

// What the window shows for each refusal in `language`, by refusal.
std::vector<QStringList> refusalTexts(UiLanguage language, const RefusalFiles& files) {
  std::vector<QStringList> shown;
  for (const Refusal& refusal : refusals) {
    QStringList texts;
    {
      EditorWindow window(std::string(), {language, {}});
      ModalAnswerer answerer;
      refusal.meet(window, answerer, texts, files);
      QCoreApplication::processEvents();
      if (answerer.unexpectedModals() != 0) texts << QStringLiteral("a box was not read");
    }
    texts.removeAll(QString());
    shown.push_back(texts);
  }
  return shown;
}

}  // namespace

class LanguageTest : public QObject {
  Q_OBJECT
 private slots:
  void everyTextFollowsTheMenuLanguage();
  void everyNoticeFollowsTheMenuLanguage();
  void everyNamedTextIsInBothLanguages();
};

void LanguageTest::everyTextFollowsTheMenuLanguage() {
  const QStringList japanese = windowTexts(UiLanguage::japanese);
  const QStringList chinese = windowTexts(UiLanguage::simplifiedChinese);
  const std::set<QString> japaneseSet(japanese.begin(), japanese.end());
  const std::set<QString> chineseSet(chinese.begin(), chinese.end());
  QVERIFY(japanese.contains(QString::fromUtf8("音波")));
  QVERIFY(chinese.contains(QString::fromUtf8("声波")));
  QStringList faults;
  for (const auto& [texts, other, name] : {std::tuple{&japanese, &chineseSet, "Japanese"},
                                           std::tuple{&chinese, &japaneseSet, "Chinese"}}) {
    for (const QString& text : *texts) {
      const QString where = QStringLiteral("%1 window: \"%2\"").arg(QLatin1String(name), text);
      if (!hasCjk(text)) {
        if (!neutral(text)) faults << where + QStringLiteral(" is in neither language");
        continue;
      }
      if (texts == &chinese && hasKana(text)) faults << where + QStringLiteral(" has kana");
      if (other->contains(text) && !sharedTexts.contains(text))
        faults << where + QStringLiteral(" is the other language's");
    }
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The core's refusals, warnings and questions in the window: each in the
// menu's language, none left in the other.
void LanguageTest::everyNoticeFollowsTheMenuLanguage() {
  const RefusalFiles files;
  const std::vector<QStringList> japanese = refusalTexts(UiLanguage::japanese, files);
  const std::vector<QStringList> chinese = refusalTexts(UiLanguage::simplifiedChinese, files);
  QStringList faults;
  for (std::size_t i = 0; i < std::size(refusals); ++i) {
    const QString name = QString::fromUtf8(refusals[i].name);
    if (japanese[i].isEmpty() || chinese[i].isEmpty())
      faults << name + QStringLiteral(": nothing shown");
    for (const QString& text : japanese[i]) {
      if (hasSimplifiedOnly(text))
        faults << name + QStringLiteral(": Japanese shows \"%1\"").arg(text);
      if (hasCjk(text) && chinese[i].contains(text) && !sharedTexts.contains(text))
        faults << name + QStringLiteral(": both show \"%1\"").arg(text);
    }
    for (const QString& text : chinese[i]) {
      if (hasKana(text)) faults << name + QStringLiteral(": Chinese shows \"%1\"").arg(text);
    }
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  // What the window shows of a refusal in Japanese is what the command line prints.
  QVERIFY(japanese[0].contains(
      QString::fromStdString("WAVEファイルが見つかりません\n\n" + files.missing)));
  QVERIFY(chinese[0].contains(QString::fromStdString("找不到WAVE文件\n\n" + files.missing)));
  // The tracker's routines name themselves in English in Japanese, as they always did.
  QVERIFY(japanese[2].contains(
      QStringLiteral("Optimim order (102) exceeds that allowable (100); reduce Fs")));
  QVERIFY(chinese[2].contains(
      QString::fromUtf8("最佳阶数(102)超过了允许的最大值(100)；请降低采样频率")));
  // The export names the file that could not be written; the overlap asks to try again.
  const auto startsOne = [](const QStringList& texts, const char* start) {
    return std::any_of(texts.begin(), texts.end(), [start](const QString& text) {
      return text.startsWith(QString::fromUtf8(start));
    });
  };
  QVERIFY(startsOne(japanese[5], "vsqファイルを作成できません: "));
  QVERIFY(startsOne(chinese[5], "无法创建vsq文件: "));
  QVERIFY(japanese[6].contains(QString::fromUtf8("やり直して下さい")));
  QVERIFY(chinese[6].contains(QString::fromUtf8("请重试")));
}

// The window's tables of named texts: each text is written in both languages,
// each in its own, with the same values to fill in.
void LanguageTest::everyNamedTextIsInBothLanguages() {
  QStringList faults;
  for (int i = 0; i < static_cast<int>(ui::WindowText::count); ++i) {
    const auto id = static_cast<ui::WindowText>(i);
    const QString japanese = QString::fromUtf8(ui::japaneseWindowText(id));
    const QString chinese = QString::fromUtf8(ui::chineseWindowText(id));
    const QString where = QStringLiteral("text %1").arg(i);
    if (japanese.isEmpty()) faults << where + QStringLiteral(": no Japanese");
    if (chinese.isEmpty()) faults << where + QStringLiteral(": no Chinese");
    if (hasSimplifiedOnly(japanese))
      faults << where + QStringLiteral(": Japanese \"%1\"").arg(japanese);
    if (hasKana(chinese)) faults << where + QStringLiteral(": Chinese \"%1\"").arg(chinese);
    if (hasCjk(japanese) && japanese == chinese && !sharedTexts.contains(japanese))
      faults << where + QStringLiteral(": both \"%1\"").arg(japanese);
    for (const QString& value :
         {QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3")}) {
      if (japanese.contains(value) != chinese.contains(value))
        faults << where + QStringLiteral(": %1 in one language only").arg(value);
    }
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  // The window follows the table.
  QCOMPARE(ui::windowText(ui::WindowText::tempoTitle, UiLanguage::japanese),
           QString::fromUtf8("テンポ"));
  QCOMPARE(ui::windowText(ui::WindowText::tempoTitle, UiLanguage::simplifiedChinese),
           QString::fromUtf8("速度"));
  // A value is put in as it is, even one that looks like a place for another.
  QCOMPARE(ui::windowTextWith(ui::WindowText::floorNotBelowCeiling, UiLanguage::japanese,
                              std::string("%2 Hz"), std::string("50 Hz")),
           std::string("最小(%2 Hz)は最大(50 Hz)より小さくしてください"));
  QCOMPARE(ui::windowTextWith(ui::WindowText::exportWritten, UiLanguage::simplifiedChinese,
                              std::string("/tmp/100%1.vsq")),
           std::string("已写出 /tmp/100%1.vsq"));
}

std::unique_ptr<QObject> makeLanguageTest() { return std::make_unique<LanguageTest>(); }

}  // namespace talvoro::testing

#include "language_test.moc"
