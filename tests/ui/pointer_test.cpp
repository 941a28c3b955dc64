// Pointer input on the real window: selections with capture, edge zones,
// the resize cursor and the redraws of the tick.
#include <QtTest>

#include "platform/host.h"
#include "test_document.h"
#include "ui/editor_window.h"
#include "ui_test_suites.h"
#include "view/view_time_axis.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

namespace {

constexpr int waveY = 80;

// Shows the window with the test document and draws the views once.
void prepare(EditorWindow& window) {
  openTestDocument(window);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.onTimerTick();
}

}  // namespace

class PointerTest : public QObject {
  Q_OBJECT
 private slots:
  void clickWithoutMovementGivesEmptySelection();
  void dragMakesSelectionAndTickRedraws();
  void shortClickIsDrawnByTheNextTick();
  void leftEdgeDraggedPastRightAndOutOfWindow();
  void rightEdgeKeepsAnchor();
  void resizeCursorOverEdges();
  void pressOutsideViewsDoesNothing();
  void pressInGraphViewStopsPlayback();
  void withoutDocumentPointerDoesNothing();
  void syllableClickedTwiceSelectsItsRange();
  void syllableEdgeDragIsNotCaptured();
};

void PointerTest::clickWithoutMovementGivesEmptySelection() {
  EditorWindow window;
  prepare(window);
  const QPoint at(300, waveY);
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, at);
  QCOMPARE(window.selStart, window.selEnd);
  QCOMPARE(window.selStart, view::clientXToSeconds(*window.project, window.viewState, 300));
  QVERIFY(!window.draggingSelection);
  QVERIFY(!window.pointerCaptured());
}

void PointerTest::dragMakesSelectionAndTickRedraws() {
  EditorWindow window;
  prepare(window);
  QWidget* area = &window.clientArea();
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(234, waveY));
  QVERIFY(window.draggingSelection);
  QVERIFY(window.pointerCaptured());
  QTest::mouseMove(area, QPoint(134, 350));  // up into the F0 view: x alone counts
  QCOMPARE(window.selEnd, view::clientXToSeconds(*window.project, window.viewState, 134));
  QCOMPARE(window.selStart, view::clientXToSeconds(*window.project, window.viewState, 234));
  // The tick redraws because the pointer moved since the last redraw.
  window.onTimerTick();
  QCOMPARE(window.lastDragX, 134);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(134, 350));
  QVERIFY(!window.draggingSelection);
  QVERIFY(window.selStart < window.selEnd);
  QCOMPARE(window.selStart, view::clientXToSeconds(*window.project, window.viewState, 134));
  QCOMPARE(window.selEnd, view::clientXToSeconds(*window.project, window.viewState, 234));
}

// A press and release between two ticks (a touchpad tap) moves the selection
// without a drag step; the next tick still draws it, so the views show the
// range the play buttons use.
void PointerTest::shortClickIsDrawnByTheNextTick() {
  EditorWindow window;
  prepare(window);
  QWidget* area = &window.clientArea();
  // A selection drawn from 134 to 234.
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(134, waveY));
  QTest::mouseMove(area, QPoint(234, waveY));
  window.onTimerTick();
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(234, waveY));
  QCOMPARE(window.viewState.selRightX(), 234 - 34);

  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(400, waveY));
  window.onTimerTick();
  QCOMPARE(window.viewState.selLeftX(), 400 - 34);
  QCOMPARE(window.viewState.selRightX(), 400 - 34);
  // The drawn edge is the one the pointer finds.
  QTest::mouseMove(area, QPoint(400, waveY));
  QVERIFY(window.resizeCursorShown());
  QTest::mouseMove(area, QPoint(234, waveY));
  QVERIFY(!window.resizeCursorShown());
}

void PointerTest::leftEdgeDraggedPastRightAndOutOfWindow() {
  EditorWindow window;
  prepare(window);
  VoiceProject& p = *window.project;
  QWidget* area = &window.clientArea();
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(134, waveY));
  QTest::mouseMove(area, QPoint(234, waveY));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(234, waveY));
  const float oldRight = window.selEnd;
  window.onTimerTick();
  // Force the redraw that records the edges.
  window.shownScrollPos = window.viewState.scrollPos() + 1;
  window.onTimerTick();

  // Grab the left edge and drag it past the right edge.
  const int leftEdgeX = window.viewState.selLeftX() + 34;
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(leftEdgeX, waveY));
  QCOMPARE(window.selStart, oldRight);
  QTest::mouseMove(area, QPoint(300, waveY));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(300, waveY));
  QCOMPARE(window.selStart, oldRight);
  QCOMPARE(window.selEnd, view::clientXToSeconds(p, window.viewState, 300));

  // Now drag the new left edge out of the window to negative x: the capture
  // keeps the moves and the release coming, and nothing limits the time.
  window.shownScrollPos = window.viewState.scrollPos() + 1;
  window.onTimerTick();
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(window.viewState.selLeftX() + 34, waveY));
  QTest::mouseMove(area, QPoint(-50, waveY));
  QCOMPARE(window.mouseX, -50);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(-50, waveY));
  QVERIFY(!window.pointerCaptured());
  QCOMPARE(window.selStart, view::clientXToSeconds(p, window.viewState, -50));
  QVERIFY(window.selStart < 0);
  QCOMPARE(window.selEnd, view::clientXToSeconds(p, window.viewState, 300));
}

void PointerTest::rightEdgeKeepsAnchor() {
  EditorWindow window;
  prepare(window);
  VoiceProject& p = *window.project;
  window.selStart = view::clientXToSeconds(p, window.viewState, 134);
  window.selEnd = view::clientXToSeconds(p, window.viewState, 234);
  window.shownScrollPos = window.viewState.scrollPos() + 1;
  window.onTimerTick();
  const float anchor = window.selStart;
  window.onPointerMove(window.viewState.selRightX() + 34, 360);  // F0 view
  window.onButtonDown();
  QCOMPARE(window.selStart, anchor);
  window.onPointerMove(400, 360);
  window.onButtonUp();
  QCOMPARE(window.selStart, anchor);
  QCOMPARE(window.selEnd, view::clientXToSeconds(p, window.viewState, 400));
}

void PointerTest::resizeCursorOverEdges() {
  EditorWindow window;
  prepare(window);
  VoiceProject& p = *window.project;
  window.selStart = view::clientXToSeconds(p, window.viewState, 134);
  window.selEnd = view::clientXToSeconds(p, window.viewState, 234);
  window.shownScrollPos = window.viewState.scrollPos() + 1;
  window.onTimerTick();
  const int e = window.viewState.selLeftX();
  struct Case {
    int x;
    int y;
    bool resize;
  };
  const Case cases[] = {
      {e + 31, 500, true},   // volume view, first pixel of the zone
      {e + 35, 27, true},    // waveform view top row, last pixel of the zone
      {e + 30, 500, false},  // just left of the zone
      {e + 36, 500, false},  // just right of it
      {e + 33, 200, false},  // between the views
      {window.viewState.selRightX() + 34, 414, true},
      {window.viewState.selRightX() + 34, 240, false},  // syllable view: no syllable selected
  };
  for (const Case& c : cases) {
    QTest::mouseMove(&window.clientArea(), QPoint(c.x, c.y));
    QVERIFY2(window.resizeCursorShown() == c.resize,
             qPrintable(QStringLiteral("%1,%2").arg(c.x).arg(c.y)));
    QCOMPARE(window.clientArea().cursor().shape(), c.resize ? Qt::SizeHorCursor : Qt::ArrowCursor);
  }
}

void PointerTest::pressOutsideViewsDoesNothing() {
  EditorWindow window;
  prepare(window);
  window.selStart = 1.0f;
  window.selEnd = 2.0f;
  for (const QPoint at : {QPoint(32, waveY), QPoint(789, waveY), QPoint(300, 200), QPoint(300, 300),
                          QPoint(300, 453)}) {
    window.onPointerMove(at.x(), at.y());
    window.onButtonDown();
    QVERIFY(!window.draggingSelection);
    QVERIFY(!window.draggingSylStart && !window.draggingSylEnd);
    QCOMPARE(window.selStart, 1.0f);
    QCOMPARE(window.selEnd, 2.0f);
  }
}

void PointerTest::pressInGraphViewStopsPlayback() {
  EditorWindow window;
  prepare(window);
  window.playing = true;
  window.onPointerMove(300, 360);
  window.onButtonDown();
  QVERIFY(!window.playing);
  QVERIFY(window.draggingSelection);
  window.onButtonUp();
}

void PointerTest::withoutDocumentPointerDoesNothing() {
  EditorWindow window;
  window.onPointerMove(300, waveY);
  window.onButtonDown();
  window.onButtonUp();
  window.onTimerTick();
  QCOMPARE(window.mouseX, 300);
  QVERIFY(!window.draggingSelection);
  QCOMPARE(window.selStart, 0.0f);
  QVERIFY(window.tickTimer().isActive());
}

namespace {

constexpr int syllableY = 240;

// Registers the syllable 1.0 s to 1.5 s ("か"), which selects it, clicks on
// empty space to deselect it and selects it again with a click on its bar.
void registerAndPick(EditorWindow& window) {
  window.selStart = 1.0f;
  window.selEnd = 1.5f;
  window.host().setEditText(controlId::lyric, "か");
  window.onCommand(controlId::registerSyllable);
  QCOMPARE(window.project->syllables()[0].start, 100);
  QCOMPARE(window.project->syllables()[0].end, 150);
  QCOMPARE(window.project->syllables().selected(), 0);
  window.selStart = window.selEnd = 0.0f;
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(600, syllableY));
  QCOMPARE(window.project->syllables().selected(), -1);
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(200, syllableY));
  QCOMPARE(window.project->syllables().selected(), 0);
}

}  // namespace

void PointerTest::syllableClickedTwiceSelectsItsRange() {
  EditorWindow window;
  prepare(window);
  registerAndPick(window);
  VoiceProject& p = *window.project;
  // The first click selects the syllable and redraws at once: its bar edges are recorded.
  QVERIFY(window.viewState.sylLeftX() > 0);
  QVERIFY(window.viewState.sylRightX() > window.viewState.sylLeftX());
  QCOMPARE(window.selStart, 0.0f);
  QCOMPARE(window.selEnd, 0.0f);
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(200, syllableY));
  QCOMPARE(window.selStart, 1.0f);
  QCOMPARE(window.selEnd, 1.5f);
  QVERIFY(!window.pointerCaptured());
  // A click on empty space in the syllable view deselects.
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(600, syllableY));
  QCOMPARE(p.syllables().selected(), -1);
  QCOMPARE(window.viewState.sylLeftX(), -100);
}

void PointerTest::syllableEdgeDragIsNotCaptured() {
  EditorWindow window;
  prepare(window);
  registerAndPick(window);
  VoiceProject& p = *window.project;
  QWidget* area = &window.clientArea();
  const int edgeX = window.viewState.sylLeftX() + 33;
  QTest::mouseMove(area, QPoint(edgeX, syllableY));
  QVERIFY(window.resizeCursorShown());
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(edgeX, syllableY));
  QVERIFY(window.draggingSylStart);
  QVERIFY(!window.pointerCaptured());
  QTest::mouseMove(area, QPoint(edgeX - 20, syllableY));
  const int movedStart = p.syllables()[0].start;
  QCOMPARE(movedStart, p.secondsToFrame(view::clientXToSeconds(p, window.viewState, edgeX - 20)));
  QVERIFY(movedStart < 100);
  window.onTimerTick();
  QCOMPARE(window.lastDragX, edgeX - 20);
  // Released outside the window: the release does not arrive, the drag goes on.
  QTest::mouseMove(area, QPoint(-10, syllableY));
  QCOMPARE(p.syllables()[0].start, movedStart);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(-10, syllableY));
  QVERIFY(window.draggingSylStart);
  // Back in the window the edge follows the pointer until a release inside.
  QTest::mouseMove(area, QPoint(edgeX - 30, syllableY));
  QVERIFY(p.syllables()[0].start < movedStart);
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(300, 200));
  QVERIFY(!window.draggingSylStart);
  QCOMPARE(p.syllables()[0].end, 150);
}

std::unique_ptr<QObject> makePointerTest() { return std::make_unique<PointerTest>(); }

}  // namespace talvoro::testing

#include "pointer_test.moc"
