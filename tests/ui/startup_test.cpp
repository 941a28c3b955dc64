// Start-up of the window: no-document state, the child controls, the menus in
// both languages, the fixed size and the start-up argument.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "modal_answerer.h"
#include "ui/editor_window.h"
#include "ui/main_menu.h"
#include "ui/startup_argument.h"
#include "ui_test_suites.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

// Most tests here build an EditorWindow and compare its untouched state with fixed tables; the
// others check the icon resource, the desktop entry and the parser for the start-up argument. For
// the menus, menuContents() reads the live actions and entries() turns the expected table into the
// same list type, so that one comparison covers ids, captions, separators and order. The tests do
// not depend on each other. The Chinese menu test changes the default locale, which is shared by
// the whole process, and puts it back once its window is built.
class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  void startsWithoutDocument();
  void childControlsAsTabled();
  void japaneseMenu();
  void chineseMenuUnderChineseLocale();
  void fixedSizeWithoutMaximise();
  void windowHasTheProgramIcon();
  void desktopEntryOffersOnlyProjects();
  void startupArgumentRule_data();
  void startupArgumentRule();
  void startupArgumentTooLongIsRefused();
};

void StartupTest::startsWithoutDocument() {
  EditorWindow window;
  QVERIFY(!window.document());
  QCOMPARE(window.windowTitle(), QStringLiteral("Talvoro"));
  QVERIFY(window.documentPath().empty());
  QVERIFY(!window.isPlaying());
  for (int id = ui::controlId::first; id <= ui::controlId::last; ++id) {
    if (QWidget* control = window.control(id))
      QVERIFY2(!control->isEnabled(), qPrintable(QString::number(id)));
  }
  for (int id = ui::menu::firstDocumentItem; id <= ui::menu::lastDocumentItem; ++id)
    QVERIFY(!window.menuItem(id)->isEnabled());
  for (int id = ui::menu::exitProgram; id <= ui::menu::openWave; ++id)
    QVERIFY(window.menuItem(id)->isEnabled());
  QVERIFY(window.tickTimer().isActive());
  QVERIFY(window.tickTimer().isSingleShot());
  QCOMPARE(window.tickTimer().interval(), 10);
}

void StartupTest::childControlsAsTabled() {
  struct Expected {
    int id;
    const char* caption;
    QRect geometry;
  };
  const Expected expected[] = {
      {ui::controlId::scrollBar, "", {34, 157, 754, 18}},
      {ui::controlId::zoomIn, "＋", {170, 185, 25, 25}},
      {ui::controlId::zoomOut, "－", {220, 185, 25, 25}},
      {ui::controlId::playBefore, "直 前", {320, 185, 50, 25}},
      {ui::controlId::playSelection, "再 生", {390, 185, 50, 25}},
      {ui::controlId::playAfter, "直 後", {460, 185, 50, 25}},
      {ui::controlId::stop, "停 止", {550, 185, 50, 25}},
      {ui::controlId::lyric, "", {200, 272, 75, 18}},
      {ui::controlId::registerSyllable, "登 録", {320, 267, 50, 25}},
      {ui::controlId::deleteSyllable, "削 除", {550, 267, 50, 25}},
      {ui::controlId::f0Ceiling, "", {290, 424, 50, 18}},
      {ui::controlId::f0Floor, "", {200, 424, 50, 18}},
      {ui::controlId::retrack, "再計算", {355, 419, 50, 25}},
      {ui::controlId::unused215, "再 生", {550, 419, 50, 25}},
      {ui::controlId::follow, "追 尾", {700, 185, 50, 25}},
  };
  EditorWindow window;
  const std::vector<QWidget*> order = window.controlsInCreationOrder();
  QCOMPARE(order.size(), std::size(expected));
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Expected& e = expected[i];
    QWidget* control = order[i];
    QCOMPARE(control, window.control(e.id));
    QCOMPARE(control->parentWidget(), &window.clientArea());
    QCOMPARE(control->geometry(), e.geometry);
    QVERIFY(!control->isEnabled());
    QVERIFY(!control->isHidden());
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      QCOMPARE(button->text(), QString::fromUtf8(e.caption));
      QCOMPARE(button->isCheckable(), e.id == ui::controlId::follow);
      QCOMPARE(button->font().pixelSize(), 14);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      QVERIFY(edit->text().isEmpty());
      QCOMPARE(edit->font().pixelSize(), 14);
      QVERIFY(edit->hasFrame());
    } else {
      auto* bar = qobject_cast<QScrollBar*>(control);
      QVERIFY(bar);
      QCOMPARE(bar->orientation(), Qt::Horizontal);
    }
  }
  // The numbering has gaps: no control answers to them.
  QVERIFY(!window.control(210));
  QVERIFY(!window.control(213));
}

namespace {

// (id or 0 for a separator, caption) of every popup, in order.
QList<QList<QPair<int, QString>>> menuContents(EditorWindow& window, QStringList& titles) {
  // Gives one inner list for each top-level menu, in menu bar order, and appends the menu titles
  // to the caller's list, which should therefore be empty on entry.
  QList<QList<QPair<int, QString>>> popups;
  for (QAction* top : window.menuBar()->actions()) {
    titles << top->text();
    QList<QPair<int, QString>> entries;
    for (QAction* item : top->menu()->actions()) {
      // The id is read from the action's data. A separator gets 0 whatever its data holds, so that
      // it matches a {0, ""} row in the expected tables.
      entries.append({item->isSeparator() ? 0 : item->data().toInt(), item->text()});
    }
    popups.append(entries);
  }
  return popups;
}

// Converts the UTF-8 captions to QString, so that the result has the type of one popup from
// menuContents() and QCOMPARE can take both.
QList<QPair<int, QString>> entries(std::initializer_list<QPair<int, const char*>> list) {
  QList<QPair<int, QString>> result;
  for (const auto& [id, caption] : list) result.append({id, QString::fromUtf8(caption)});
  return result;
}

}  // namespace

void StartupTest::japaneseMenu() {
  EditorWindow window(std::string(), {ui::UiLanguage::japanese, {}});
  QStringList titles;
  const auto popups = menuContents(window, titles);
  QCOMPARE(titles, (QStringList{QString::fromUtf8("ファイル(&F)"), QString::fromUtf8("編集(&E)"),
                                QString::fromUtf8("ヘルプ(&H)")}));
  QCOMPARE(popups.size(), 3);
  QCOMPARE(popups[0], entries({{ui::menu::openProject, "開く(&O)"},
                               {ui::menu::saveProject, "保存(&S)"},
                               {ui::menu::saveProjectAs, "名前を付けて保存(&N)"},
                               {0, ""},
                               {ui::menu::openWave, "waveを開く(&W)"},
                               {0, ""},
                               {ui::menu::exportVsq, "vsq出力…(&V)"},
                               {ui::menu::exportSmf, "smf出力…(&M)"},
                               {ui::menu::smfLyrics, "SMFに歌詞を含める"},
                               {ui::menu::exportUstx, "USTXに書き出す…"},
                               {ui::menu::exportMusicXml, "MusicXMLに書き出す…"},
                               {ui::menu::exportLabels, "ラベルを書き出す…"},
                               {ui::menu::chooseTempo, "テンポ…"},
                               {0, ""},
                               {ui::menu::recentFiles, "最近使ったファイル(&R)"},
                               {0, ""},
                               {ui::menu::exitProgram, "終了(&X)"}}));
  QCOMPARE(popups[1], entries({{ui::menu::undo, "元に戻す(&U)"},
                               {ui::menu::redo, "やり直し(&Y)"},
                               {0, ""},
                               {ui::menu::clearF0, "Ｆ0→0 (&F)"},
                               {ui::menu::doubleF0, "Ｆ0→*2(&B)"},
                               {ui::menu::halveF0, "Ｆ0→/2(&D)"},
                               {ui::menu::fixOctaves, "オクターブ誤りを補正(&O)"},
                               {0, ""},
                               {ui::menu::clearVolume, "音量→0(&P)"},
                               {ui::menu::recalcVolume, "音量再計算(&R)"},
                               {0, ""},
                               {ui::menu::autoSyllables, "音節を自動検出"},
                               {ui::menu::flowLyrics, "歌詞を流し込む…"},
                               {0, ""},
                               {ui::menu::showNotes, "音符を表示"}}));
  QCOMPARE(popups[2], entries({{ui::menu::about, "バージョン情報(&A)"}}));
  QCOMPARE(window.menuItem(ui::menu::openProject)->shortcut(),
           QKeySequence(QStringLiteral("Ctrl+O")));
  QCOMPARE(window.menuItem(ui::menu::saveProject)->shortcut(),
           QKeySequence(QStringLiteral("Ctrl+S")));
  QCOMPARE(window.menuItem(ui::menu::exitProgram)->shortcut(),
           QKeySequence(QStringLiteral("Ctrl+Q")));
}

void StartupTest::chineseMenuUnderChineseLocale() {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  QCOMPARE(ui::systemUiLanguage(), ui::UiLanguage::simplifiedChinese);
  EditorWindow window;
  QLocale::setDefault(saved);
  QCOMPARE(window.language(), ui::UiLanguage::simplifiedChinese);
  QStringList titles;
  const auto popups = menuContents(window, titles);
  QCOMPARE(titles, (QStringList{QString::fromUtf8("文件(&F)"), QString::fromUtf8("编辑(&E)"),
                                QString::fromUtf8("帮助(&H)")}));
  QCOMPARE(popups[0], entries({{ui::menu::openProject, "打开(&O)..."},
                               {ui::menu::saveProject, "保存(&S)"},
                               {ui::menu::saveProjectAs, "另存为(&A)"},
                               {0, ""},
                               {ui::menu::openWave, "打开波形声音(&W)"},
                               {0, ""},
                               {ui::menu::exportVsq, "vsq输出…(&V)"},
                               {ui::menu::exportSmf, "smf输出…(&M)"},
                               {ui::menu::smfLyrics, "SMF中包含歌词"},
                               {ui::menu::exportUstx, "导出为USTX…"},
                               {ui::menu::exportMusicXml, "导出为MusicXML…"},
                               {ui::menu::exportLabels, "导出标签…"},
                               {ui::menu::chooseTempo, "速度…"},
                               {0, ""},
                               {ui::menu::recentFiles, "最近的文件(&R)"},
                               {0, ""},
                               {ui::menu::exitProgram, "退出(&X)"}}));
  QCOMPARE(popups[1], entries({{ui::menu::undo, "撤销(&U)"},
                               {ui::menu::redo, "重做(&Y)"},
                               {0, ""},
                               {ui::menu::clearF0, "F0→0 (&F)"},
                               {ui::menu::doubleF0, "F0→*2(&B)"},
                               {ui::menu::halveF0, "F0→/2(&D)"},
                               {ui::menu::fixOctaves, "修正八度错误(&O)"},
                               {0, ""},
                               {ui::menu::clearVolume, "音量→0(&P)"},
                               {ui::menu::recalcVolume, "重新计算音量(&R)"},
                               {0, ""},
                               {ui::menu::autoSyllables, "自动检测音节"},
                               {ui::menu::flowLyrics, "填入歌词…"},
                               {0, ""},
                               {ui::menu::showNotes, "显示音符"}}));
  QCOMPARE(popups[2], entries({{ui::menu::about, "关于(&A)"}}));
  // Graying is the same in both languages.
  for (int id = ui::menu::firstDocumentItem; id <= ui::menu::lastDocumentItem; ++id)
    QVERIFY(!window.menuItem(id)->isEnabled());
}

void StartupTest::fixedSizeWithoutMaximise() {
  EditorWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The size is that of the client area, without the menu bar, and the control rectangles are laid
  // out within it.
  QCOMPARE(window.clientArea().size(), QSize(794, 556));
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  QCOMPARE(window.minimumSize(), window.maximumSize());
  QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  // The client area lies directly below the menu bar.
  QCOMPARE(window.clientArea().mapTo(&window, QPoint(0, 0)).y(), window.menuBar()->height());
}

// The icon is built into the window's library; the program must carry it.
void StartupTest::windowHasTheProgramIcon() {
  EditorWindow window;
  // A path that starts with ":/" names a resource compiled into the program, so no icon file has
  // to be installed for this to pass.
  QVERIFY(QFile::exists(QStringLiteral(":/talvoro/talvoro.png")));
  QVERIFY(!window.windowIcon().isNull());
  // value(0) gives an invalid size for an empty list, so an icon without sizes fails the
  // comparison instead of reading past the end.
  QCOMPARE(window.windowIcon().availableSizes().value(0), QSize(128, 128));
}

// The path handed over on the command line is opened as a project file, so
// the desktop entry must not offer the program for recordings: a WAV file
// opened that way would only fail as a project.
void StartupTest::desktopEntryOffersOnlyProjects() {
  // TALVORO_RESOURCE_DIR is a string literal set by the build, joined with the file name at
  // compile time.
  QFile entry(QStringLiteral(TALVORO_RESOURCE_DIR "/talvoro.desktop"));
  QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
  const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
  // The whole line has to match. In a desktop entry %f stands for a single file, which suits a
  // program that opens one project at start.
  QVERIFY(lines.contains(QStringLiteral("Exec=talvoro %f")));
  for (const QString& line : lines) {
    if (!line.startsWith(QStringLiteral("MimeType="))) continue;
    // One audio type anywhere in the list is enough to fail, and the message then shows the line.
    QVERIFY2(!line.contains(QStringLiteral("audio/")), qPrintable(line));
  }
}

// Qt Test finds this function by its _data suffix and runs startupArgumentRule() once for each row
// added here.
void StartupTest::startupArgumentRule_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("path");
  QTest::newRow("none") << QStringList{} << QString();
  QTest::newRow("one") << QStringList{"/tmp/a.tlo"} << "/tmp/a.tlo";
  // The arguments are joined with one blank between them, so an unquoted path with a blank in it
  // comes back whole: "/tmp/my" and "song.tlo" give "/tmp/my song.tlo".
  QTest::newRow("joined with blanks") << QStringList{"/tmp/my", "song.tlo"} << "/tmp/my song.tlo";
  // Here the quote characters are part of the argument itself, and the parser takes them off.
  QTest::newRow("quoted with a space") << QStringList{"\"/tmp/my song.tlo\""} << "/tmp/my song.tlo";
  // The joined text is "/tmp/a.tlo" extra, with the quotes in it. The path ends at the second
  // quote, so the blank and the word after it are dropped.
  QTest::newRow("text after the closing quote dropped")
      << QStringList{"\"/tmp/a.tlo\"", "extra"} << "/tmp/a.tlo";
  // Without a second quote the path runs to the end of the joined text, and just the opening quote
  // is taken off.
  QTest::newRow("no closing quote") << QStringList{"\"/tmp/my", "song.tlo"} << "/tmp/my song.tlo";
  // A quote has a meaning only as the very first character; further on it belongs to the file
  // name.
  QTest::newRow("quote later is kept") << QStringList{"/tmp/a\"b.tlo"} << "/tmp/a\"b.tlo";
}

void StartupTest::startupArgumentRule() {
  // The names must match the columns declared in the _data function, or QFETCH cannot find the
  // values.
  QFETCH(QStringList, arguments);
  QFETCH(QString, path);
  std::vector<std::string> args;
  for (const QString& a : arguments) args.push_back(a.toStdString());
  const ui::StartupArgument result = ui::parseStartupArgument(args);
  QCOMPARE(QString::fromStdString(result.path), path);
  QVERIFY(!result.tooLong);
}

void StartupTest::startupArgumentTooLongIsRefused() {
  // 255 characters is the longest path accepted, and 256 is the first length refused. The limit
  // applies to the path after the quotes are removed: the quoted form below has 257 characters and
  // still passes.
  const std::string exact(255, 'a');
  QCOMPARE(ui::parseStartupArgument({exact}).path, exact);
  const ui::StartupArgument refused = ui::parseStartupArgument({std::string(256, 'a')});
  QVERIFY(refused.tooLong);
  // A path that is too long is dropped as a whole, not cut to 255 characters, which could name a
  // different file.
  QVERIFY(refused.path.empty());
  // The quotes do not count.
  QCOMPARE(ui::parseStartupArgument({"\"" + exact + "\""}).path, exact);
}

// Hands the suite out as a plain QObject, so the class can stay private to this source file. For
// the same reason the moc output is included at the end, after the class it needs.
std::unique_ptr<QObject> makeStartupTest() { return std::make_unique<StartupTest>(); }

}  // namespace talvoro::testing

#include "startup_test.moc"
