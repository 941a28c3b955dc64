// Scrolling through the scroll bar's request codes, the scroll bar's range
// (also at negative positions and past the end), zoom at both limits and the
// tick that follows them.
#include <QScrollBar>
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
  // Opening comes first, because the values set by hand below must replace the ones the document
  // starts with.
  openTestDocument(window);
  window.viewState.setZoom(2);
  // The view is 754 pixels wide, so 754 * 5 = 3770 columns are visible. 12251 - 3770 = 8481, and
  // 8481 >> 6 drops the remainder to give 132; likewise 3770 >> 6 gives the page of 58.
  window.viewState.setColumnsPerPixel(5);
  window.viewState.setScrollPos(0);
  // Called by hand so that the scroll bar's range, page and value match the new state before the
  // test body starts, without waiting for the timer.
  window.onTimerTick();
}

}  // namespace

// The tests call onScroll(), onCommand() and onTimerTick() directly or act on the real scroll bar.
// A request changes viewState at once, while the bar and shownScrollPos follow with the next tick,
// so checks on the bar come after a tick.
class ScrollZoomTest : public QObject {
  Q_OBJECT
 private slots:
  void pagingStopsAtBothEnds();
  void lineStepsPassBothEnds();
  void thumbTrackLimitedToMaxScroll();
  void scrollBarActionsMapToRequests();
  void zoomAtBothLimits();
  void zoomWithMaxZoomZeroChangesNothing();
  void tickIsSingleShotAndReArmed();
};

void ScrollZoomTest::pagingStopsAtBothEnds() {
  EditorWindow window;
  prepareAtZoom2(window);
  // 0 + 58 = 58 and 58 + 58 = 116; the next page would reach 174 and is held at 132.
  for (const int expected : {58, 116, 132, 132}) {
    window.onScroll(request::pageRight, 0);
    QCOMPARE(window.viewState.scrollPos(), expected);
  }
  // 132 - 58 = 74 and 74 - 58 = 16; the next page would reach -42 and is held at 0.
  for (const int expected : {74, 16, 0, 0}) {
    window.onScroll(request::pageLeft, 0);
    QCOMPARE(window.viewState.scrollPos(), expected);
  }
}

void ScrollZoomTest::lineStepsPassBothEnds() {
  EditorWindow window;
  prepareAtZoom2(window);
  QScrollBar& bar = window.scrollBar();
  QCOMPARE(bar.minimum(), 0);
  QCOMPARE(bar.pageStep(), 58);

  // Line steps are not limited the way pages are: two steps from 0 lead to -2.
  window.onScroll(request::lineLeft, 0);
  window.onScroll(request::lineLeft, 0);
  QCOMPARE(window.viewState.scrollPos(), -2);
  QVERIFY(window.shownScrollPos != window.viewState.scrollPos());
  window.onTimerTick();
  QCOMPARE(window.shownScrollPos, -2);
  // The range widens to the left so that the thumb stays at the position.
  QCOMPARE(bar.minimum(), -2);
  QCOMPARE(bar.value(), -2);

  // Starts at maxScroll, so one line to the right already lies past the end.
  window.viewState.setScrollPos(132);
  window.onScroll(request::lineRight, 0);
  QCOMPARE(window.viewState.scrollPos(), 133);
  window.onTimerTick();
  // The minimum returns to 0 once the position is no longer negative. The maximum has to reach
  // 133, as QScrollBar would otherwise cut the value back.
  QCOMPARE(bar.minimum(), 0);
  QCOMPARE(bar.value(), 133);
  QVERIFY(bar.maximum() >= 133);
}

void ScrollZoomTest::thumbTrackLimitedToMaxScroll() {
  EditorWindow window;
  prepareAtZoom2(window);
  window.onScroll(request::thumbTrack, 40);
  QCOMPARE(window.viewState.scrollPos(), 40);
  // The thumb position is taken as an absolute value; 500 is brought down to 132.
  window.onScroll(request::thumbTrack, 500);
  QCOMPARE(window.viewState.scrollPos(), 132);
  for (const int ignored :
       {request::thumbPosition, request::toLeft, request::toRight, request::endScroll}) {
    // 7 differs from the current 132, so a code that used the passed position would be noticed.
    window.onScroll(ignored, 7);
    QCOMPARE(window.viewState.scrollPos(), 132);
  }
}

void ScrollZoomTest::scrollBarActionsMapToRequests() {
  EditorWindow window;
  prepareAtZoom2(window);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QScrollBar& bar = window.scrollBar();
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(window.viewState.scrollPos(), 58);
  // The thumb moves only with the next tick.
  QCOMPARE(bar.value(), 0);
  window.onTimerTick();
  QCOMPARE(bar.value(), 58);
  bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
  QCOMPARE(window.viewState.scrollPos(), 57);
  // Jumping to the minimum arrives as one of the ignored requests, so the position stays at 57.
  bar.triggerAction(QAbstractSlider::SliderToMinimum);
  QCOMPARE(window.viewState.scrollPos(), 57);
  // Dragging the thumb.
  bar.setSliderDown(true);
  // While the slider is down, Qt reports a new slider position as a drag, which reaches the window
  // as thumb tracking. Letting go afterwards must not move the view again.
  bar.setSliderPosition(90);
  QCOMPARE(window.viewState.scrollPos(), 90);
  bar.setSliderDown(false);
  QCOMPARE(window.viewState.scrollPos(), 90);
}

void ScrollZoomTest::zoomAtBothLimits() {
  EditorWindow window;
  openTestDocument(window);
  VoiceProject& p = *window.project;
  QCOMPARE(window.viewState.maxZoom(), 4);
  QVERIFY(!window.control(controlId::zoomOut)->isEnabled());
  QVERIFY(window.control(controlId::zoomIn)->isEnabled());

  // zoomOut at 0 changes nothing.
  const int scrollBefore = window.viewState.scrollPos();
  // The command is sent directly, although the button is disabled, so the limit must hold in the
  // command itself and not just through the button.
  window.onCommand(controlId::zoomOut);
  QCOMPARE(window.viewState.zoom(), 0);
  QCOMPARE(window.viewState.scrollPos(), scrollBefore);
  QVERIFY(!window.control(controlId::zoomOut)->isEnabled());

  // An empty selection at 2.5 s, the middle of the 5 s document, gives zoomIn() a point to centre
  // on.
  window.selStart = window.selEnd = 2.5f;
  for (int level = 1; level <= 4; ++level) {
    window.onCommand(controlId::zoomIn);
    QCOMPARE(window.viewState.zoom(), level);
    QVERIFY(window.control(controlId::zoomOut)->isEnabled());
    QCOMPARE(window.control(controlId::zoomIn)->isEnabled(), level < 4);
    // The view is centred on the selection: 2.5 s lies at view pixel 377 or a
    // little right of it.
    const float viewStart = static_cast<float>(window.viewState.scrollPos() * 64) *
                            p.recordingPart().secondsPerColumn();
    // One scroll unit is 64 columns. The distance from the left edge of the view in seconds,
    // divided by the seconds one pixel covers, gives the pixel.
    const int pixel = static_cast<int>((2.5f - viewStart) / (window.viewState.columnsPerPixel() *
                                                             p.recordingPart().secondsPerColumn()));
    // 377 is half of 754. The view moves in steps of 64 columns, so the point may lie up to 64 /
    // columnsPerPixel pixels further right, plus one for rounding: at 5 columns a pixel, 377 to
    // 390.
    QVERIFY2(pixel >= 377 && pixel <= 377 + 64 / window.viewState.columnsPerPixel() + 1,
             qPrintable(QString::number(pixel)));
  }
  const int scrollAtMax = window.viewState.scrollPos();
  // At the upper limit neither the zoom nor the scroll position may change.
  window.zoomIn();
  QCOMPARE(window.viewState.zoom(), 4);
  QCOMPARE(window.viewState.scrollPos(), scrollAtMax);
  for (int level = 3; level >= 0; --level) {
    window.onCommand(controlId::zoomOut);
    QCOMPARE(window.viewState.zoom(), level);
    QVERIFY(window.control(controlId::zoomIn)->isEnabled());
    QCOMPARE(window.control(controlId::zoomOut)->isEnabled(), level > 0);
  }
}

void ScrollZoomTest::zoomWithMaxZoomZeroChangesNothing() {
  EditorWindow window;
  openTestDocument(window);
  window.viewState.setMaxZoom(0);
  window.viewState.setScrollPos(3);
  // Zoom 0 is already the maximum here. The two buttons keep the state they had after opening,
  // which is why zoomIn is still expected to be enabled.
  window.zoomIn();
  QCOMPARE(window.viewState.zoom(), 0);
  QCOMPARE(window.viewState.scrollPos(), 3);
  QVERIFY(window.control(controlId::zoomIn)->isEnabled());
  QVERIFY(!window.control(controlId::zoomOut)->isEnabled());
}

void ScrollZoomTest::tickIsSingleShotAndReArmed() {
  EditorWindow window;
  QTimer& timer = window.tickTimer();
  // Stopped first, so that an active timer afterwards can have been started only by onTimerTick().
  timer.stop();
  window.onTimerTick();
  QVERIFY(timer.isActive());
  QVERIFY(timer.isSingleShot());
  QCOMPARE(timer.interval(), 10);
  // It keeps ticking on its own.
  openTestDocument(window);
  window.viewState.setScrollPos(5);
  // QTRY_COMPARE runs the event loop while it waits, so the position must arrive through the
  // timer's own ticks.
  QTRY_COMPARE(window.shownScrollPos, 5);
}

std::unique_ptr<QObject> makeScrollZoomTest() { return std::make_unique<ScrollZoomTest>(); }

}  // namespace talvoro::testing

#include "scroll_zoom_test.moc"
