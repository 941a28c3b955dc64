// Pointer input on the real window: selections with capture, edge zones,
// the resize cursor and the redraws of the tick.
#include <QtTest>
#include <cstdlib>
#include <optional>
#include <variant>

#include "platform/host.h"
#include "support/wav_fixture.h"
#include "test_document.h"
#include "ui/editor_window.h"
#include "ui_test_suites.h"
#include "view/view_time_axis.h"

using talvoro::ui::EditorWindow;

namespace talvoro::testing {

namespace {

constexpr int waveY = 80;

bool draggingSelection(const EditorWindow& window) {
  return std::holds_alternative<ui::SelectionDrag>(window.gesture());
}

// Which edge of the selected syllable the pointer drags, if any.
std::optional<ui::SyllableEdgeDrag::Edge> draggedEdge(const EditorWindow& window) {
  if (const auto* drag = std::get_if<ui::SyllableEdgeDrag>(&window.gesture())) return drag->edge;
  return std::nullopt;
}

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
  QCOMPARE(window.selection().startSeconds, window.selection().endSeconds);
  QCOMPARE(window.selection().startSeconds,
           view::clientXToSeconds(*window.document(), window.view(), 300));
  QVERIFY(!draggingSelection(window));
  QVERIFY(!window.pointerCaptured());
}

void PointerTest::dragMakesSelectionAndTickRedraws() {
  EditorWindow window;
  prepare(window);
  QWidget* area = &window.clientArea();
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(234, waveY));
  QVERIFY(draggingSelection(window));
  QVERIFY(window.pointerCaptured());
  QTest::mouseMove(area, QPoint(134, 350));  // up into the F0 view: x alone counts
  QCOMPARE(window.selection().endSeconds,
           view::clientXToSeconds(*window.document(), window.view(), 134));
  QCOMPARE(window.selection().startSeconds,
           view::clientXToSeconds(*window.document(), window.view(), 234));
  // The tick redraws because the pointer moved since the last redraw.
  window.onTimerTick();
  QCOMPARE(window.view().selLeftX(), 134 - 34);
  QCOMPARE(window.view().selRightX(), 234 - 34);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(134, 350));
  QVERIFY(!draggingSelection(window));
  QVERIFY(window.selection().startSeconds < window.selection().endSeconds);
  QCOMPARE(window.selection().startSeconds,
           view::clientXToSeconds(*window.document(), window.view(), 134));
  QCOMPARE(window.selection().endSeconds,
           view::clientXToSeconds(*window.document(), window.view(), 234));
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
  QCOMPARE(window.view().selRightX(), 234 - 34);

  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(400, waveY));
  window.onTimerTick();
  QCOMPARE(window.view().selLeftX(), 400 - 34);
  QCOMPARE(window.view().selRightX(), 400 - 34);
  // The drawn edge is the one the pointer finds.
  QTest::mouseMove(area, QPoint(400, waveY));
  QVERIFY(window.resizeCursorShown());
  QTest::mouseMove(area, QPoint(234, waveY));
  QVERIFY(!window.resizeCursorShown());
}

void PointerTest::leftEdgeDraggedPastRightAndOutOfWindow() {
  EditorWindow window;
  prepare(window);
  VoiceProject& p = *window.document();
  QWidget* area = &window.clientArea();
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(134, waveY));
  QTest::mouseMove(area, QPoint(234, waveY));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(234, waveY));
  const float oldRight = window.selection().endSeconds;
  window.onTimerTick();
  // Force the redraw that records the edges.
  window.redraw();

  // Grab the left edge and drag it past the right edge.
  const int leftEdgeX = window.view().selLeftX() + 34;
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(leftEdgeX, waveY));
  QCOMPARE(window.selection().startSeconds, oldRight);
  QTest::mouseMove(area, QPoint(300, waveY));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(300, waveY));
  QCOMPARE(window.selection().startSeconds, oldRight);
  QCOMPARE(window.selection().endSeconds, view::clientXToSeconds(p, window.view(), 300));

  // Now drag the new left edge out of the window to negative x: the capture
  // keeps the moves and the release coming, and nothing limits the time.
  window.redraw();
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(window.view().selLeftX() + 34, waveY));
  QTest::mouseMove(area, QPoint(-50, waveY));
  QCOMPARE(window.pointerX(), -50);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(-50, waveY));
  QVERIFY(!window.pointerCaptured());
  QCOMPARE(window.selection().startSeconds, view::clientXToSeconds(p, window.view(), -50));
  QVERIFY(window.selection().startSeconds < 0);
  QCOMPARE(window.selection().endSeconds, view::clientXToSeconds(p, window.view(), 300));
}

void PointerTest::rightEdgeKeepsAnchor() {
  EditorWindow window;
  prepare(window);
  VoiceProject& p = *window.document();
  window.setSelection({view::clientXToSeconds(p, window.view(), 134),
                       view::clientXToSeconds(p, window.view(), 234)});
  window.redraw();
  const float anchor = window.selection().startSeconds;
  window.onPointerMove(window.view().selRightX() + 34, 360);  // F0 view
  window.onButtonDown();
  QCOMPARE(window.selection().startSeconds, anchor);
  window.onPointerMove(400, 360);
  window.onButtonUp();
  QCOMPARE(window.selection().startSeconds, anchor);
  QCOMPARE(window.selection().endSeconds, view::clientXToSeconds(p, window.view(), 400));
}

void PointerTest::resizeCursorOverEdges() {
  EditorWindow window;
  prepare(window);
  VoiceProject& p = *window.document();
  window.setSelection({view::clientXToSeconds(p, window.view(), 134),
                       view::clientXToSeconds(p, window.view(), 234)});
  window.redraw();
  const int e = window.view().selLeftX();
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
      {window.view().selRightX() + 34, 414, true},
      {window.view().selRightX() + 34, 240, false},  // syllable view: no syllable selected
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
  window.setSelection({1.0f, 2.0f});
  for (const QPoint at : {QPoint(32, waveY), QPoint(789, waveY), QPoint(300, 200), QPoint(300, 300),
                          QPoint(300, 453)}) {
    window.onPointerMove(at.x(), at.y());
    window.onButtonDown();
    QVERIFY(!draggingSelection(window));
    QVERIFY(!draggedEdge(window));
    QCOMPARE(window.selection().startSeconds, 1.0f);
    QCOMPARE(window.selection().endSeconds, 2.0f);
  }
}

void PointerTest::pressInGraphViewStopsPlayback() {
  TempDir dir;
  const std::string wav = dir.path("take.wav");
  QVERIFY(writeFile(wav, steadyNoteWav(2.0)));
  EditorWindow window;
  openWaveThroughCommand(window, wav);
  window.onCommand(ui::controlId::playSelection);
  QVERIFY(window.isPlaying());
  window.onPointerMove(300, 360);
  window.onButtonDown();
  QVERIFY(!window.isPlaying());
  QVERIFY(draggingSelection(window));
  window.onButtonUp();
}

void PointerTest::withoutDocumentPointerDoesNothing() {
  EditorWindow window;
  window.onPointerMove(300, waveY);
  window.onButtonDown();
  window.onButtonUp();
  window.onTimerTick();
  QCOMPARE(window.pointerX(), 300);
  QVERIFY(!draggingSelection(window));
  QCOMPARE(window.selection().startSeconds, 0.0f);
  QVERIFY(window.tickTimer().isActive());
}

namespace {

constexpr int syllableY = 240;

// Registers the syllable 1.0 s to 1.5 s ("か"), which selects it, clicks on
// empty space to deselect it and selects it again with a click on its bar.
void registerAndPick(EditorWindow& window) {
  window.setSelection({1.0f, 1.5f});
  window.host().setEditText(ui::controlId::lyric, "か");
  window.onCommand(ui::controlId::registerSyllable);
  QCOMPARE(window.document()->syllables()[0].startFrame, 100);
  QCOMPARE(window.document()->syllables()[0].endFrame, 150);
  QCOMPARE(window.document()->syllables().selected(), 0);
  window.setSelection(ui::Selection::at(0.0f));
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(600, syllableY));
  QCOMPARE(window.document()->syllables().selected(), -1);
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(200, syllableY));
  QCOMPARE(window.document()->syllables().selected(), 0);
}

}  // namespace

void PointerTest::syllableClickedTwiceSelectsItsRange() {
  EditorWindow window;
  prepare(window);
  registerAndPick(window);
  VoiceProject& p = *window.document();
  // The first click selects the syllable and redraws at once: its bar edges are recorded.
  QVERIFY(window.view().sylLeftX() > 0);
  QVERIFY(window.view().sylRightX() > window.view().sylLeftX());
  QCOMPARE(window.selection().startSeconds, 0.0f);
  QCOMPARE(window.selection().endSeconds, 0.0f);
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(200, syllableY));
  QCOMPARE(window.selection().startSeconds, 1.0f);
  QCOMPARE(window.selection().endSeconds, 1.5f);
  QVERIFY(!window.pointerCaptured());
  // A click on empty space in the syllable view deselects.
  QTest::mouseClick(&window.clientArea(), Qt::LeftButton, {}, QPoint(600, syllableY));
  QCOMPARE(p.syllables().selected(), -1);
  QCOMPARE(window.view().sylLeftX(), -100);
}

void PointerTest::syllableEdgeDragIsNotCaptured() {
  EditorWindow window;
  prepare(window);
  registerAndPick(window);
  VoiceProject& p = *window.document();
  QWidget* area = &window.clientArea();
  const int edgeX = window.view().sylLeftX() + 33;
  QTest::mouseMove(area, QPoint(edgeX, syllableY));
  QVERIFY(window.resizeCursorShown());
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(edgeX, syllableY));
  QCOMPARE(draggedEdge(window), ui::SyllableEdgeDrag::Edge::start);
  QVERIFY(!window.pointerCaptured());
  QTest::mouseMove(area, QPoint(edgeX - 20, syllableY));
  const int movedStart = p.syllables()[0].startFrame;
  QCOMPARE(movedStart, p.secondsToFrame(view::clientXToSeconds(p, window.view(), edgeX - 20)));
  QVERIFY(movedStart < 100);
  // The tick draws the moved edge where the pointer found it.
  window.onTimerTick();
  QVERIFY(std::abs(window.view().sylLeftX() + 33 - (edgeX - 20)) <= 1);
  // Released outside the window: the release does not arrive, the drag goes on.
  QTest::mouseMove(area, QPoint(-10, syllableY));
  QCOMPARE(p.syllables()[0].startFrame, movedStart);
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(-10, syllableY));
  QCOMPARE(draggedEdge(window), ui::SyllableEdgeDrag::Edge::start);
  // Back in the window the edge follows the pointer until a release inside.
  QTest::mouseMove(area, QPoint(edgeX - 30, syllableY));
  QVERIFY(p.syllables()[0].startFrame < movedStart);
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(300, 200));
  QVERIFY(!draggedEdge(window));
  QCOMPARE(p.syllables()[0].endFrame, 150);
}

std::unique_ptr<QObject> makePointerTest() { return std::make_unique<PointerTest>(); }

}  // namespace talvoro::testing

#include "pointer_test.moc"
