// The Qt Host: message boxes, file dialogs, edit boxes, enabling, title and
// the progress notice, on the real window's widgets.
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "modal_answerer.h"
#include "project/f0_limit_text.h"
#include "support/wav_fixture.h"
#include "ui/editor_window.h"
#include "ui/fitting_line_edit.h"
#include "ui_test_suites.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

// Qt Test runs each private slot as a test of its own. All but the F0 text test build a fresh
// EditorWindow and call its host. Where a modal dialog is expected, a ModalAnswerer first gets one
// handler for each dialog, in the order the dialogs will open, because the host call returns its
// answer only after they have closed. The checks then compare the returned value with what the
// handlers saw on the real widgets. Text crosses the host as UTF-8 std::string and is compared as
// QString on the widget side.
class QtHostTest : public QObject {
  Q_OBJECT
 private slots:
  void messageBoxTextsCaptionsOwnersAndButtons();
  void openDialogSettingsAndChoice();
  void saveDialogAddsExtensionAndPromptsBeforeOverwriting();
  void cancelledDialogGivesNothing();
  void overlongChosenPathIsRefused();
  void editBoxesTextInAndOut();
  void f0LimitTextsShowAndReadWholeHertz();
  void editBoxHoldsOnlyWhatFits();
  void enablingTitleAndFollowButton();
  void progressNoticeIsShownAndPainted();
};

void QtHostTest::messageBoxTextsCaptionsOwnersAndButtons() {
  EditorWindow window;
  ModalAnswerer answerer;
  QString text;
  QString caption;
  QWidget* parent = &window;
  // Queued before the call, since messageBox() blocks until a button is pressed. The handler also
  // copies out text, caption and parent for the checks that follow.
  answerer.expect(clickMessageButton(QMessageBox::Cancel, &text, &caption, &parent));
  QCOMPARE(window.host().messageBox("選択範囲\n\nよろしいですか？", "Talvoro", Buttons::okCancel,
                                    Owner::mainWindow),
           Answer::cancel);
  // The blank line between the two sentences must reach the box unchanged.
  QCOMPARE(text, QString::fromUtf8("選択範囲\n\nよろしいですか？"));
  QCOMPARE(caption, QStringLiteral("Talvoro"));
  QCOMPARE(parent, &window);

  // The same three variables are filled again, so the checks below see the second box.
  answerer.expect(clickMessageButton(QMessageBox::Ok, &text, &caption, &parent));
  // An empty caption stays empty instead of becoming the program name, and Owner::none gives a box
  // without a parent.
  QCOMPARE(window.host().messageBox("読めません", "", Buttons::ok, Owner::none), Answer::ok);
  QCOMPARE(caption, QString());
  QCOMPARE(parent, nullptr);

  // An OK-only box has no Cancel button to press.
  bool hadCancel = true;
  // The buttons are looked at inside the handler, while the box is still open. hadCancel starts as
  // true, so the test also fails if this handler does not run.
  answerer.expect([&](QWidget& modal) {
    auto& box = static_cast<QMessageBox&>(modal);
    hadCancel = box.button(QMessageBox::Cancel) != nullptr;
    box.button(QMessageBox::Ok)->click();
  });
  window.host().messageBox("x", "y", Buttons::ok, Owner::mainWindow);
  QVERIFY(!hadCancel);
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void QtHostTest::openDialogSettingsAndChoice() {
  TempDir dir;
  // The blank in the name shows that the path comes back whole. The file has to be there because
  // the request sets mustExist; three bytes will do, as nothing here reads them.
  const std::string wav = dir.path("voice take.wav");
  QVERIFY(writeFile(wav, {1, 2, 3}));
  EditorWindow window;
  ModalAnswerer answerer;
  FileDialogSeen seen;
  answerer.expect(chooseFile(QString::fromStdString(wav), &seen));
  FileDialogRequest request;
  request.title = "WAVE読込";
  // Each filter pairs a caption with a pattern. The dialog is expected to show the captions alone,
  // which already carry the pattern in brackets, the form Qt reads it from.
  request.filters = {{"Wave files(*.wav)", "*.wav"}, {"All Files(*.*)", "*.*"}};
  request.defaultExtension = "wav";
  request.mustExist = true;
  const auto chosen = window.host().openFileDialog(request);
  // QVERIFY leaves the test on failure, so an empty result is not dereferenced in the next check.
  QVERIFY(chosen);
  QCOMPARE(*chosen, wav);
  QCOMPARE(seen.title, QString::fromUtf8("WAVE読込"));
  QCOMPARE(seen.nameFilters, (QStringList{"Wave files(*.wav)", "All Files(*.*)"}));
  QCOMPARE(seen.defaultSuffix, QStringLiteral("wav"));
  QVERIFY(!seen.save);
  QVERIFY(seen.existingFileOnly);
  QCOMPARE(seen.parent, &window);
}

void QtHostTest::saveDialogAddsExtensionAndPromptsBeforeOverwriting() {
  TempDir dir;
  EditorWindow window;
  ModalAnswerer answerer;
  FileDialogRequest request;
  request.title = "ファイルを保存する";
  request.filters = {{"Talvoro files(*.tlo)", "*.tlo"}, {"All Files(*.*)", "*.*"}};
  request.defaultExtension = "tlo";
  request.promptOverwrite = true;

  // A new name gets the default extension.
  FileDialogSeen seen;
  // "song" comes back as "song.tlo". No such file exists yet, so a single handler is enough and no
  // overwrite prompt is expected.
  answerer.expect(chooseFile(QString::fromStdString(dir.path("song")), &seen));
  auto chosen = window.host().saveFileDialog(request);
  QVERIFY(chosen);
  QCOMPARE(*chosen, dir.path("song.tlo"));
  QVERIFY(seen.save);
  QVERIFY(seen.confirmsOverwrite);

  // An existing file is replaced only after the prompt is answered yes.
  QVERIFY(writeFile(dir.path("song.tlo"), {0}));
  bool prompted = false;
  answerer.expect(chooseFile(QString::fromStdString(dir.path("song.tlo"))));
  // Second handler for the same saveFileDialog() call: the first picks the file, this one answers
  // the prompt that follows. It notes the type of the modal before the static_cast relies on it.
  answerer.expect([&](QWidget& modal) {
    prompted = qobject_cast<QMessageBox*>(&modal) != nullptr;
    static_cast<QMessageBox&>(modal).button(QMessageBox::Yes)->click();
  });
  chosen = window.host().saveFileDialog(request);
  QVERIFY(prompted);
  QVERIFY(chosen);
  QCOMPARE(*chosen, dir.path("song.tlo"));

  // Answering no keeps the dialog open; closing it then gives nothing.
  answerer.expect(chooseFile(QString::fromStdString(dir.path("song.tlo"))));
  answerer.expect(clickMessageButton(QMessageBox::No));
  answerer.expect(cancelDialog());
  QVERIFY(!window.host().saveFileDialog(request));
  // Zero pending handlers shows that the dialog stayed open after No. Had it closed there, the
  // handler from cancelDialog() would still be waiting.
  QCOMPARE(answerer.pendingHandlers(), 0);
  QCOMPARE(answerer.unexpectedModals(), 0);
}

void QtHostTest::cancelledDialogGivesNothing() {
  EditorWindow window;
  ModalAnswerer answerer;
  answerer.expect(cancelDialog());
  QVERIFY(!window.host().openFileDialog({}));
}

void QtHostTest::overlongChosenPathIsRefused() {
  TempDir dir;
  // The name alone has 250 + 4 = 254 characters; with the directory in front, the whole path is
  // longer than 255.
  const std::string longName = dir.path(std::string(250, 'n') + ".tlo");
  EditorWindow window;
  ModalAnswerer answerer;
  QString text;
  answerer.expect(chooseFile(QString::fromStdString(longName)));
  // The refusal is a message box of its own, so a second handler is needed. The file does not
  // exist, so no overwrite prompt comes between the two.
  answerer.expect(clickMessageButton(QMessageBox::Ok, &text));
  FileDialogRequest request;
  request.promptOverwrite = true;
  QVERIFY(!window.host().saveFileDialog(request));
  QVERIFY(text.contains(QStringLiteral("255")));
}

void QtHostTest::editBoxesTextInAndOut() {
  EditorWindow window;
  window.host().setEditText(ui::controlId::lyric, "あ");
  QCOMPARE(static_cast<QLineEdit*>(window.control(ui::controlId::lyric))->text(),
           QString::fromUtf8("あ"));
  static_cast<QLineEdit*>(window.control(ui::controlId::f0Floor))->setText(QStringLiteral("120"));
  QCOMPARE(window.host().editText(ui::controlId::f0Floor), std::string("120"));
  window.host().setEditText(ui::controlId::f0Ceiling, "700");
  QCOMPARE(window.host().editText(ui::controlId::f0Ceiling), std::string("700"));
  QCOMPARE(window.host().editText(ui::controlId::lyric), std::string("あ"));
}

void QtHostTest::f0LimitTextsShowAndReadWholeHertz() {
  // Short values are padded with blanks to three characters; longer ones are not cut, as 1200.4
  // gives "1200" without its fraction.
  QCOMPARE(f0LimitText(80.0f), std::string(" 80"));
  QCOMPARE(f0LimitText(650.0f), std::string("650"));
  QCOMPARE(f0LimitText(1200.4f), std::string("1200"));
  // Read as the C library reads a leading number: the rest is ignored.
  const struct {
    const char* typed;
    float hertz;
  } typed[] = {{" 150.0", 150.0f}, {"400Hz", 400.0f}, {"1e2", 100.0f}};
  // The leading blank is skipped, "400Hz" stops at the H and "1e2" is read with its exponent as
  // 100. Text that gives no number would show up here as -1.
  for (const auto& t : typed) QCOMPARE(parseF0LimitText(t.typed).value_or(-1.0f), t.hertz);
}

void QtHostTest::editBoxHoldsOnlyWhatFits() {
  EditorWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* lyric = static_cast<ui::FittingLineEdit*>(window.control(ui::controlId::lyric));
  lyric->setEnabled(true);
  lyric->setFocus();
  QTest::keyClicks(lyric, QString(40, QLatin1Char('W')));
  const QString kept = lyric->text();
  QVERIFY(!kept.isEmpty());
  QVERIFY(kept.size() < 40);
  QVERIFY(lyric->fits(kept));
  QVERIFY(!lyric->fits(kept + QLatin1Char('W')));
}

void QtHostTest::enablingTitleAndFollowButton() {
  EditorWindow window;
  window.host().enableControl(ui::controlId::playSelection, true);
  QVERIFY(window.control(ui::controlId::playSelection)->isEnabled());
  window.host().enableControl(210, true);  // no such control: nothing happens
  window.host().enableMenuItem(ui::menu::clearF0, true);
  QVERIFY(window.menuItem(ui::menu::clearF0)->isEnabled());
  window.host().setTitle("Talvoro [/tmp/うた.wav]");
  QCOMPARE(window.windowTitle(), QString::fromUtf8("Talvoro [/tmp/うた.wav]"));
  QVERIFY(!window.host().isChecked(ui::controlId::follow));
  window.host().enableControl(ui::controlId::follow, true);
  static_cast<QPushButton*>(window.control(ui::controlId::follow))->click();
  QVERIFY(window.host().isChecked(ui::controlId::follow));
}

void QtHostTest::progressNoticeIsShownAndPainted() {
  for (const ui::UiLanguage language :
       {ui::UiLanguage::japanese, ui::UiLanguage::simplifiedChinese}) {
    EditorWindow window(std::string(), {language, {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The test runs no event loop between this call and the checks, so the notice must be up by
    // the time beginProgress() returns.
    window.host().beginProgress();
    ui::ProgressNotice* notice = window.host().progressNotice();
    QVERIFY(notice);
    // Visible and exposed before the caller goes on without the event loop.
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->windowTitle(), QStringLiteral("Talvoro"));
    QCOMPARE(notice->text(),
             QString::fromUtf8(language == ui::UiLanguage::japanese ? "基本周波数計算中…"
                                                                    : "正在计算基本周期…"));
    QVERIFY(!notice->isModal());
    QCOMPARE(notice->parentWidget(), &window);
    window.host().reportProgress(0.5);
    // The fraction is held in thousandths: 0.5 becomes 500.
    QCOMPARE(notice->permille(), 500);
    window.host().endProgress();
    // The host gives no notice after endProgress(), so the pointer taken above is not used beyond
    // this point.
    QVERIFY(!window.host().progressNotice());
  }
}

std::unique_ptr<QObject> makeQtHostTest() { return std::make_unique<QtHostTest>(); }

}  // namespace talvoro::testing

#include "qt_host_test.moc"
