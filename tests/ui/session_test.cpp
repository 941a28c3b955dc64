// The window's parts as values: the selection, the document session with its
// title and history, and the commands that need a document.
#include <QtTest>
#include <memory>

#include "modal_answerer.h"
#include "qtsupport/qt_text_renderer.h"
#include "test_document.h"
#include "ui/document_session.h"
#include "ui/editor_window.h"
#include "ui/selection.h"
#include "ui_test_suites.h"

using talvoro::ui::DocumentSession;
using talvoro::ui::EditorWindow;
using talvoro::ui::Selection;

namespace talvoro::testing {

namespace {

// A document whose recording is named `recordingPath`, for the title.
std::unique_ptr<VoiceProject> namedDocument(EditorWindow& window,
                                            const std::string& recordingPath) {
  std::unique_ptr<VoiceProject> document = makeTestDocument(window);
  document->recording().setPath(recordingPath);
  return document;
}

// One step in the session's history that changes the document's F0.
void recordAnEdit(DocumentSession& session) {
  VoiceProject& p = *session.document();
  DocumentSnapshot before = takeSnapshot(p, f0Part);
  p.tracks().editF0(0, 1, [](float f0) { return f0 + 1.0f; });
  QVERIFY(
      session.history().record(QStringLiteral("edit"), std::move(before), takeSnapshot(p, f0Part)));
}

}  // namespace

class SessionTest : public QObject {
  Q_OBJECT
 private slots:
  void selectionKnowsItsRangeEitherWayRound();
  void titleNamesTheProjectFileOrTheRecording();
  void historyStartsAnewWithEachDocument();
  void documentCommandsDoNothingWithoutADocument();
};

void SessionTest::selectionKnowsItsRangeEitherWayRound() {
  struct Case {
    Selection selection;
    float lower;
    float upper;
    bool empty;
  };
  const Case cases[] = {
      {{1.0f, 2.5f}, 1.0f, 2.5f, false},
      {{2.5f, 1.0f}, 1.0f, 2.5f, false},  // pulled back past its anchor
      {Selection::at(0.75f), 0.75f, 0.75f, true},
      {{-0.5f, 0.25f}, -0.5f, 0.25f, false},  // dragged out of the window's left side
      {{}, 0.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    const QByteArray name = QByteArray::number(c.selection.startSeconds) + " " +
                            QByteArray::number(c.selection.endSeconds);
    QVERIFY2(c.selection.lowerSeconds() == c.lower, name);
    QVERIFY2(c.selection.upperSeconds() == c.upper, name);
    QVERIFY2(c.selection.lengthSeconds() == c.upper - c.lower, name);
    QVERIFY2(c.selection.empty() == c.empty, name);
    const Selection ordered = c.selection.ordered();
    QVERIFY2(ordered.startSeconds == c.lower && ordered.endSeconds == c.upper, name);
    QVERIFY2(ordered.ordered() == ordered, name);
  }
}

void SessionTest::titleNamesTheProjectFileOrTheRecording() {
  EditorWindow window;
  QtTextRenderer renderer;
  DocumentSession session(renderer, [](const DocumentSnapshot&) {});
  QCOMPARE(session.title(), std::string("Talvoro"));
  QVERIFY(!session.isOpen());

  session.adopt(namedDocument(window, "/takes/voice.wav"), view::ViewState(renderer), {}, true);
  QCOMPARE(session.title(), std::string("Talvoro [/takes/voice.wav]"));
  session.setPath("/songs/voice.tlo");
  QCOMPARE(session.title(), std::string("Talvoro [/songs/voice.tlo]"));

  // Another document replaces it with its own path.
  session.adopt(namedDocument(window, "/takes/other.wav"), view::ViewState(renderer),
                "/songs/other.tlo", true);
  QCOMPARE(session.title(), std::string("Talvoro [/songs/other.tlo]"));

  session.close();
  QVERIFY(!session.isOpen());
  QVERIFY(session.path().empty());
  QCOMPARE(session.title(), std::string("Talvoro"));
  // A path without a document (a start-up file that did not load) is no title.
  session.setPath("/songs/missing.tlo");
  QCOMPARE(session.title(), std::string("Talvoro"));
}

void SessionTest::historyStartsAnewWithEachDocument() {
  EditorWindow window;
  QtTextRenderer renderer;
  DocumentSession session(renderer, [](const DocumentSnapshot&) {});
  QVERIFY(!session.modified());
  session.adopt(makeTestDocument(window), view::ViewState(renderer), {}, true);
  QVERIFY(!session.modified());
  recordAnEdit(session);
  QVERIFY(session.modified());
  QCOMPARE(session.history().stack().count(), 1);

  // A freshly opened file: nothing to undo, nothing unsaved.
  session.adopt(makeTestDocument(window), view::ViewState(renderer), "/songs/a.tlo", true);
  QVERIFY(!session.modified());
  QCOMPARE(session.history().stack().count(), 0);

  // Changes recovered after a crash are not their file's.
  session.adopt(makeTestDocument(window), view::ViewState(renderer), "/songs/a.tlo", false);
  QVERIFY(session.modified());
  QVERIFY(!session.history().stack().canUndo());

  session.close();
  QVERIFY(!session.modified());
}

// Every command that acts on a document asks nothing, opens nothing and
// changes nothing while none is open.
void SessionTest::documentCommandsDoNothingWithoutADocument() {
  const int commands[] = {
      ui::menu::saveProject,
      ui::menu::saveProjectAs,
      ui::menu::undo,
      ui::menu::redo,
      ui::menu::exportVsq,
      ui::menu::exportSmf,
      ui::menu::exportUstx,
      ui::menu::exportMusicXml,
      ui::menu::exportLabels,
      ui::menu::clearF0,
      ui::menu::clearVolume,
      ui::menu::doubleF0,
      ui::menu::halveF0,
      ui::menu::recalcVolume,
      ui::menu::fixOctaves,
      ui::menu::autoSyllables,
      ui::menu::flowLyrics,
      ui::controlId::zoomIn,
      ui::controlId::zoomOut,
      ui::controlId::playBefore,
      ui::controlId::playSelection,
      ui::controlId::playAfter,
      ui::controlId::stop,
      ui::controlId::registerSyllable,
      ui::controlId::deleteSyllable,
      ui::controlId::retrack,
  };
  EditorWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  ModalAnswerer answerer;
  for (const int id : commands) {
    window.onCommand(id);
    QVERIFY2(!window.document(), qPrintable(QString::number(id)));
    QVERIFY2(!window.isPlaying(), qPrintable(QString::number(id)));
    QCOMPARE(window.windowTitle(), QStringLiteral("Talvoro"));
  }
  QCOMPARE(answerer.answered() + answerer.unexpectedModals(), 0);
}

std::unique_ptr<QObject> makeSessionTest() { return std::make_unique<SessionTest>(); }

}  // namespace talvoro::testing

#include "session_test.moc"
