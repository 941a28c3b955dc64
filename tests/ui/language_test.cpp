// Every text of the window in the menu's language: the menus, the buttons,
// the labels of the picture, the status bar, the file dialogs, the tempo and
// lyric dialogs and the window's questions, walked in both languages, with
// no text of the other language left in either.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTranslator>
#include <QtTest>
#include <set>

#include "modal_answerer.h"
#include "test_document.h"
#include "ui/editor_window.h"
#include "ui/file_dialog_requests.h"
#include "ui/qt_translations.h"
#include "ui/tempo_dialog.h"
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
        ui::saveProjectRequest(language)}) {
    addRequestTexts(request, texts);
  }
  for (const int id : {ui::menu::exportVsq, ui::menu::exportSmf, ui::menu::exportUstx,
                       ui::menu::exportMusicXml, ui::menu::exportLabels}) {
    addRequestTexts(ui::exportRequest(id, language), texts);
  }

  TextCollector labels;
  ClientAreaBackdrop backdrop(labels, language == UiLanguage::simplifiedChinese
                                          ? LabelLanguage::simplifiedChinese
                                          : LabelLanguage::japanese);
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
  syllable.start = 100;
  syllable.end = 150;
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

}  // namespace

class LanguageTest : public QObject {
  Q_OBJECT
 private slots:
  void everyTextFollowsTheMenuLanguage();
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

std::unique_ptr<QObject> makeLanguageTest() { return std::make_unique<LanguageTest>(); }

}  // namespace talvoro::testing

#include "language_test.moc"
