// Scrolling through the scroll bar's request codes, the scroll bar's range,
// the view kept inside the take by zoom, wheel and scroll bar, zoom at both
// limits and the tick that follows them.
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

#include "test_document.h"
#include "ui/editor_window.h"
#include "ui_test_suites.h"

using talvoro::ui::EditorWindow;
namespace request = talvoro::ui::scrollRequest;

namespace talvoro::testing {

namespace {

// The 5 s document at zoom 2: 12251 columns, 5 columns a pixel, so
// maxScroll = (12251 - 3770) >> 6 = 132, a page is 58 units and a line 1.
void prepareAtZoom2(EditorWindow& window) {
  openTestDocument(window);
  window.view().setZoom(2);
  window.view().setColumnsPerPixel(5);
  window.view().setScrollSteps(0);
  window.onTimerTick();
}

}  // namespace

class ScrollZoomTest : public QObject {
  Q_OBJECT
 private slots:
  void pagingStopsAtBothEnds();
  void lineStepsStopAtBothEnds();
  void viewStaysInsideTheTake();
  void viewWiderThanTheTakeStaysAtItsStart();
  void thumbTrackLimitedToMaxScroll();
  void scrollBarActionsMapToRequests();
  void zoomAtBothLimits();
  void zoomWithMaxZoomZeroChangesNothing();
  void tickIsSingleShotAndReArmed();
};

void ScrollZoomTest::pagingStopsAtBothEnds() {
  EditorWindow window;
  prepareAtZoom2(window);
  for (const int expected : {58, 116, 132, 132}) {
    window.onScroll(request::pageRight, 0);
    QCOMPARE(window.view().scrollSteps(), expected);
  }
  for (const int expected : {74, 16, 0, 0}) {
    window.onScroll(request::pageLeft, 0);
    QCOMPARE(window.view().scrollSteps(), expected);
  }
}

void ScrollZoomTest::lineStepsStopAtBothEnds() {
  EditorWindow window;
  prepareAtZoom2(window);
  QScrollBar& bar = window.scrollBar();
  QCOMPARE(bar.minimum(), 0);
  QCOMPARE(bar.pageStep(), 58);

  window.onScroll(request::lineLeft, 0);
  window.onScroll(request::lineLeft, 0);
  QCOMPARE(window.view().scrollSteps(), 0);
  window.onTimerTick();
  QCOMPARE(bar.minimum(), 0);
  QCOMPARE(bar.value(), 0);

  window.view().setScrollSteps(131);
  window.onScroll(request::lineRight, 0);
  QCOMPARE(window.view().scrollSteps(), 132);
  window.onScroll(request::lineRight, 0);
  QCOMPARE(window.view().scrollSteps(), 132);
  window.onTimerTick();
  QCOMPARE(bar.value(), 132);
}

void ScrollZoomTest::viewStaysInsideTheTake() {
  EditorWindow window;
  openTestDocument(window, {180.0f});
  const VoiceProject& p = *window.document();
  const view::ViewState& v = window.view();
  QWidget& area = window.clientArea();
  const auto wheel = [&area](int x, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(x, 360), area.mapToGlobal(QPointF(x, 360)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&area, &event);
  };
  // The view's first and last column lie inside the take after every step;
  // a view wider than the take starts at its start.
  const auto inside = [&](const char* step) {
    const int first = v.scrollSteps() * 64;
    const int last = first + 754 * v.columnsPerPixel();
    const int columns = p.recording().columnCount();
    QVERIFY2(first >= 0 && (last <= columns || first == 0),
             qPrintable(QStringLiteral("%1: columns %2..%3 of %4")
                            .arg(step)
                            .arg(first)
                            .arg(last)
                            .arg(columns)));
  };

  window.setSelection({20.0f, 40.0f});
  for (int i = 0; i < 5; ++i) {
    window.zoomIn();
    inside("zoom in about 20-40 s");
  }
  for (int i = 0; i < 5; ++i) {
    window.zoomOut();
    inside("zoom out about 20-40 s");
  }
  // A selection at either end of the take, zoomed about.
  for (const float at : {0.5f, 179.5f}) {
    window.setSelection(ui::Selection::at(at));
    for (int i = 0; i < 3; ++i) {
      window.zoomIn();
      inside("zoom in at an end");
    }
    window.zoomOut();
    inside("zoom out at an end");
  }
  // Ctrl+wheel in at the left edge, out at the right edge, and on.
  window.onCommand(ui::controlId::zoomOut);
  window.scrollToStart();
  for (const auto& [x, delta] : {std::pair{40, 120}, std::pair{780, -120}, std::pair{40, 240},
                                 std::pair{780, -360}, std::pair{780, 360}, std::pair{40, -480}}) {
    wheel(x, delta, Qt::ControlModifier);
    inside("Ctrl+wheel");
  }
  // Plain wheel and the scroll bar at both ends.
  window.zoomIn();
  window.zoomIn();
  window.scrollToStart();
  wheel(400, 360, {});
  inside("wheel back at the start");
  QCOMPARE(v.scrollSteps(), 0);
  window.scrollToEnd();
  wheel(400, -360, {});
  inside("wheel on at the end");
  for (const int scroll : {request::pageRight, request::lineRight, request::thumbTrack}) {
    window.onScroll(scroll, 1 << 20);
    inside("scroll bar on at the end");
  }
  window.scrollToStart();
  for (const int scroll : {request::pageLeft, request::lineLeft, request::thumbTrack}) {
    window.onScroll(scroll, -50);
    inside("scroll bar back at the start");
  }
}

void ScrollZoomTest::viewWiderThanTheTakeStaysAtItsStart() {
  EditorWindow window;
  openTestDocument(window, {1.0f});
  // At zoom 0 the view spans a little more than the whole take.
  QVERIFY(754 * window.view().columnsPerPixel() > window.document()->recording().columnCount());
  window.setSelection(ui::Selection::at(0.9f));
  window.zoomIn();
  window.zoomOut();
  QCOMPARE(window.view().scrollSteps(), 0);
  for (const int scroll : {request::lineRight, request::pageRight, request::thumbTrack,
                           request::lineLeft, request::pageLeft}) {
    window.onScroll(scroll, 5);
    QCOMPARE(window.view().scrollSteps(), 0);
  }
  window.onWheel(400, -3, false);
  QCOMPARE(window.view().scrollSteps(), 0);
  window.scrollToEnd();
  QCOMPARE(window.view().scrollSteps(), 0);
}

void ScrollZoomTest::thumbTrackLimitedToMaxScroll() {
  EditorWindow window;
  prepareAtZoom2(window);
  window.onScroll(request::thumbTrack, 40);
  QCOMPARE(window.view().scrollSteps(), 40);
  window.onScroll(request::thumbTrack, 500);
  QCOMPARE(window.view().scrollSteps(), 132);
  for (const int ignored :
       {request::thumbPosition, request::toLeft, request::toRight, request::endScroll}) {
    window.onScroll(ignored, 7);
    QCOMPARE(window.view().scrollSteps(), 132);
  }
}

void ScrollZoomTest::scrollBarActionsMapToRequests() {
  EditorWindow window;
  prepareAtZoom2(window);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QScrollBar& bar = window.scrollBar();
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(window.view().scrollSteps(), 58);
  // The thumb moves only with the next tick.
  QCOMPARE(bar.value(), 0);
  window.onTimerTick();
  QCOMPARE(bar.value(), 58);
  bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
  QCOMPARE(window.view().scrollSteps(), 57);
  bar.triggerAction(QAbstractSlider::SliderToMinimum);
  QCOMPARE(window.view().scrollSteps(), 57);
  // Dragging the thumb.
  bar.setSliderDown(true);
  bar.setSliderPosition(90);
  QCOMPARE(window.view().scrollSteps(), 90);
  bar.setSliderDown(false);
  QCOMPARE(window.view().scrollSteps(), 90);
}

void ScrollZoomTest::zoomAtBothLimits() {
  EditorWindow window;
  openTestDocument(window);
  VoiceProject& p = *window.document();
  QCOMPARE(window.view().maxZoom(), 4);
  QVERIFY(!window.control(ui::controlId::zoomOut)->isEnabled());
  QVERIFY(window.control(ui::controlId::zoomIn)->isEnabled());

  // zoomOut at 0 changes nothing.
  const int scrollBefore = window.view().scrollSteps();
  window.onCommand(ui::controlId::zoomOut);
  QCOMPARE(window.view().zoom(), 0);
  QCOMPARE(window.view().scrollSteps(), scrollBefore);
  QVERIFY(!window.control(ui::controlId::zoomOut)->isEnabled());

  window.setSelection(ui::Selection::at(2.5f));
  for (int level = 1; level <= 4; ++level) {
    window.onCommand(ui::controlId::zoomIn);
    QCOMPARE(window.view().zoom(), level);
    QVERIFY(window.control(ui::controlId::zoomOut)->isEnabled());
    QCOMPARE(window.control(ui::controlId::zoomIn)->isEnabled(), level < 4);
    // The view is centred on the selection: 2.5 s lies at view pixel 377 or a
    // little right of it.
    const float viewStart =
        static_cast<float>(window.view().scrollSteps() * 64) * p.recording().secondsPerColumn();
    const int pixel = static_cast<int>(
        (2.5f - viewStart) / (window.view().columnsPerPixel() * p.recording().secondsPerColumn()));
    QVERIFY2(pixel >= 377 && pixel <= 377 + 64 / window.view().columnsPerPixel() + 1,
             qPrintable(QString::number(pixel)));
  }
  const int scrollAtMax = window.view().scrollSteps();
  window.zoomIn();
  QCOMPARE(window.view().zoom(), 4);
  QCOMPARE(window.view().scrollSteps(), scrollAtMax);
  for (int level = 3; level >= 0; --level) {
    window.onCommand(ui::controlId::zoomOut);
    QCOMPARE(window.view().zoom(), level);
    QVERIFY(window.control(ui::controlId::zoomIn)->isEnabled());
    QCOMPARE(window.control(ui::controlId::zoomOut)->isEnabled(), level > 0);
  }
}

void ScrollZoomTest::zoomWithMaxZoomZeroChangesNothing() {
  EditorWindow window;
  openTestDocument(window);
  window.view().setMaxZoom(0);
  window.view().setScrollSteps(3);
  window.zoomIn();
  QCOMPARE(window.view().zoom(), 0);
  QCOMPARE(window.view().scrollSteps(), 3);
  QVERIFY(window.control(ui::controlId::zoomIn)->isEnabled());
  QVERIFY(!window.control(ui::controlId::zoomOut)->isEnabled());
}

void ScrollZoomTest::tickIsSingleShotAndReArmed() {
  EditorWindow window;
  QTimer& timer = window.tickTimer();
  timer.stop();
  window.onTimerTick();
  QVERIFY(timer.isActive());
  QVERIFY(timer.isSingleShot());
  QCOMPARE(timer.interval(), 10);
  // It keeps ticking on its own.
  openTestDocument(window);
  window.view().setScrollSteps(5);
  QTRY_COMPARE(window.scrollBar().value(), 5);
}

std::unique_ptr<QObject> makeScrollZoomTest() { return std::make_unique<ScrollZoomTest>(); }

}  // namespace talvoro::testing

#include "scroll_zoom_test.moc"
