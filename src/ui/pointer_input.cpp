// Pointer selection, syllable-edge drags, scrolling, zoom and the 10 ms tick.
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/editor_window.h"
#include "ui/view_scroll_range.h"
#include "view/view_arithmetic.h"
#include "view/view_drawing.h"
#include "view/view_layout.h"
#include "view/view_time_axis.h"

namespace talvoro::ui {

namespace {

// Hit areas in client coordinates: the views' frames.
bool inGraphView(int y) {
  return view::waveView.containsRow(y) || view::f0View.containsRow(y) ||
         view::volumeView.containsRow(y);
}
bool inSyllableView(int y) { return view::syllableView.containsRow(y); }

// The zone around an edge recorded at `edge` by the last redraw.
bool onEdge(int x, int edge) { return edge + 30 < x && x < edge + 36; }

// Scroll steps of the view's time axis.
view::TimeAxis axisOf(const VoiceProject& p, const view::ViewState& v) {
  return view::TimeAxis(p.recording(), v);
}
int pageUnits(const VoiceProject& p, const view::ViewState& v) { return axisOf(p, v).pageSteps(); }
int lineUnits(const VoiceProject& p, const view::ViewState& v) { return axisOf(p, v).lineSteps(); }

}  // namespace

void EditorWindow::onPointerMove(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  VoiceProject* open = document();
  if (open == nullptr) {
    showResizeCursor(false);
    return;
  }
  const view::ViewState& v = view();
  if (std::holds_alternative<SelectionDrag>(gesture_)) {
    selection_.endSeconds = view::clientXToSeconds(*open, v, x);
    showResizeCursor(true);
  } else if (const auto* drag = std::get_if<SyllableEdgeDrag>(&gesture_)) {
    const float t = view::clientXToSeconds(*open, v, x);
    if (drag->edge == SyllableEdgeDrag::Edge::start) {
      open->moveSyllableStart(t);
    } else {
      open->moveSyllableEnd(t);
    }
    showResizeCursor(true);
  } else {
    const bool overSelectionEdge =
        inGraphView(y) && (onEdge(x, v.selLeftX()) || onEdge(x, v.selRightX()));
    const bool overSyllableEdge =
        inSyllableView(y) && (onEdge(x, v.sylLeftX()) || onEdge(x, v.sylRightX()));
    showResizeCursor(overSelectionEdge || overSyllableEdge);
  }
}

void EditorWindow::pointerPressed(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  onButtonDown();
}

void EditorWindow::onButtonDown() {
  const int x = pointerX_;
  const int y = pointerY_;
  VoiceProject* open = document();
  if (open == nullptr || x < view::waveView.left || x > view::waveView.right()) return;
  const view::ViewState& v = view();
  if (inGraphView(y)) {
    if (playing_) stopPlaying();
    if (onEdge(x, v.selLeftX())) {
      // The old later edge becomes the anchor; the grabbed edge follows the pointer.
      selection_.startSeconds = selection_.endSeconds;
    } else if (onEdge(x, v.selRightX())) {
      // The start stays the anchor.
    } else {
      selection_ = Selection::at(view::clientXToSeconds(*open, v, x));
    }
    gesture_ = SelectionDrag{};
    capturePointer(true);
  } else if (inSyllableView(y)) {
    if (playing_) stopPlaying();
    const bool onStart = onEdge(x, v.sylLeftX());
    if (onStart || onEdge(x, v.sylRightX())) {
      gesture_ =
          SyllableEdgeDrag{onStart ? SyllableEdgeDrag::Edge::start : SyllableEdgeDrag::Edge::end,
                           takeSnapshot(*open, editParts(EditKind::moveSyllableEdge))};
    } else {
      if (const auto picked = open->pickSyllable(view::clientXToSeconds(*open, v, x))) {
        // The selected syllable was clicked again: select its range.
        selection_ = {picked->startSeconds, picked->endSeconds};
      }
      redraw();
    }
  }
}

void EditorWindow::onButtonUp() {
  // A whole drag of a syllable's edge is one step.
  if (auto* drag = std::get_if<SyllableEdgeDrag>(&gesture_); drag && session_.isOpen()) {
    history().record(editName(EditKind::moveSyllableEdge, language_), std::move(drag->before),
                     takeSnapshot(*document(), editParts(EditKind::moveSyllableEdge)));
  }
  gesture_ = NoDrag{};
  capturePointer(false);
  selection_ = selection_.ordered();
}

void EditorWindow::onScroll(int request, int thumb) {
  if (!session_.isOpen()) return;
  const VoiceProject& p = *document();
  view::ViewState& v = view();
  std::int32_t wanted = v.scrollSteps();
  switch (request) {
    case scrollRequest::lineLeft:
      wanted -= lineUnits(p, v);
      break;
    case scrollRequest::lineRight:
      wanted += lineUnits(p, v);
      break;
    case scrollRequest::pageLeft:
      wanted -= pageUnits(p, v);
      break;
    case scrollRequest::pageRight:
      wanted += pageUnits(p, v);
      break;
    case scrollRequest::thumbTrack:
      wanted = thumb;
      break;
    default:
      return;
  }
  v.setScrollSteps(scrollStepsInsideTake(p, v, wanted));
}

void EditorWindow::updateScrollBar() {
  if (!session_.isOpen()) return;
  const VoiceProject& p = *document();
  const view::ViewState& v = view();
  const int minimum = v.scrollSteps() < 0 ? v.scrollSteps() : 0;
  int maximum = axisOf(p, v).recordingSteps();
  if (v.scrollSteps() > endScrollSteps(p, v)) maximum += v.scrollSteps() - endScrollSteps(p, v);
  const int page = pageUnits(p, v);
  // The window system's range counts the page inside its maximum; Qt's
  // maximum is the last position the thumb can take.
  const int lastPosition = std::max({minimum, maximum - page + 1, v.scrollSteps()});
  QScrollBar& bar = scrollBar();
  const QSignalBlocker blocker(bar);
  bar.setRange(minimum, lastPosition);
  bar.setPageStep(std::max(page, 1));
  bar.setSingleStep(lineUnits(p, v));
  bar.setValue(v.scrollSteps());
}

void EditorWindow::zoomIn() {
  if (!session_.isOpen()) return;
  const VoiceProject& p = *document();
  view::ViewState& v = view();
  if (v.zoom() + 1 > v.maxZoom()) {
    v.setZoom(v.maxZoom());
    return;
  }
  v.setZoom(v.zoom() + 1);
  if (v.zoom() == v.maxZoom()) host_.enableControl(controlId::zoomIn, false);
  host_.enableControl(controlId::zoomOut, true);
  view::buildPixelCaches(p, v);
  view::centreView(p, v, selection_.startSeconds, selection_.endSeconds);
  v.setScrollSteps(scrollStepsInsideTake(p, v, v.scrollSteps()));
}

void EditorWindow::zoomOut() {
  if (!session_.isOpen()) return;
  const VoiceProject& p = *document();
  view::ViewState& v = view();
  if (v.zoom() - 1 < 0) {
    v.setZoom(0);
    return;
  }
  v.setZoom(v.zoom() - 1);
  if (v.zoom() == 0) host_.enableControl(controlId::zoomOut, false);
  host_.enableControl(controlId::zoomIn, true);
  view::buildPixelCaches(p, v);
  view::centreView(p, v, selection_.startSeconds, selection_.endSeconds);
  v.setScrollSteps(scrollStepsInsideTake(p, v, v.scrollSteps()));
}

void EditorWindow::onWheel(int x, int notches, bool zoom) {
  if (!session_.isOpen() || notches == 0) return;
  const VoiceProject& p = *document();
  view::ViewState& v = view();
  if (!zoom) {
    // Three line steps a notch; away from the user goes back in time.
    v.setScrollSteps(scrollStepsInsideTake(p, v, v.scrollSteps() - notches * 3 * lineUnits(p, v)));
    return;
  }
  const float t = view::clientXToSeconds(p, v, x);
  const int zoomBefore = v.zoom();
  for (int i = 0; i < std::abs(notches); ++i) {
    if (notches > 0) {
      zoomIn();
    } else {
      zoomOut();
    }
  }
  const view::TimeAxis zoomed = axisOf(p, v);
  if (v.zoom() == zoomBefore || !zoomed.placesTime()) return;
  // The time under the pointer stays under it, to the nearest scroll step.
  v.setScrollSteps(scrollStepsInsideTake(p, v, zoomed.stepsKeeping(t, x - view::viewLeftX)));
}

void EditorWindow::scrollToStart() {
  if (session_.isOpen()) view().setScrollSteps(0);
}

void EditorWindow::scrollToEnd() {
  if (!session_.isOpen()) return;
  const VoiceProject& p = *document();
  view::ViewState& v = view();
  v.setScrollSteps(scrollStepsInsideTake(p, v, endScrollSteps(p, v)));
}

void EditorWindow::onTimerTick() {
  if (playing_ && session_.isOpen()) {
    if (player_.state() == PlayState::finished) {
      stopPlaying();
    } else {
      invalidateCursorStrips(cursorX_);
      cursorX_ = cursorPixel() + view::viewLeftX;
      invalidateCursorStrips(cursorX_);
    }
  }
  if (session_.isOpen()) {
    const std::int32_t scrollSteps = view().scrollSteps();
    if (drawnScrollSteps_ != scrollSteps) {
      redraw();
      updateScrollBar();
      drawnScrollSteps_ = scrollSteps;
    }
    std::int32_t* drawnX = drawnDragX(gesture_);
    const bool dragMoved = drawnX != nullptr && *drawnX != pointerX_;
    // A press and release between two ticks (a tap) moves the selection
    // without any drag step; the views show it all the same.
    if (dragMoved || !selectionDrawn()) {
      redraw();
      if (dragMoved) *drawnX = pointerX_;
    }
    // A refresh of the views without a redraw (the F0 axis) shows here.
    repaintDrawnViews();
  }
  updateStatus();
  tickTimer_.start();
}

int EditorWindow::cursorPixel() {
  const VoiceProject& p = *document();
  view::ViewState& v = view();
  v.setFollowPlayback(host_.isChecked(controlId::follow));
  const PlaybackPosition position = player_.position();
  const float t = position.seconds;
  if (v.followPlayback()) {
    v.setScrollSteps(axisOf(p, v).stepsCentring(t));
    if (!position.atEnd) return view::centrePixel;
    return axisOf(p, v).pixelOf(t);
  }
  return std::clamp(axisOf(p, v).pixelOf(t), 0, view::lastViewPixel);
}

void EditorWindow::endPlaying() {
  playing_ = false;
  invalidateCursorStrips(cursorX_);
}

void EditorWindow::invalidateCursorStrips(int x) {
  // The line's whole height in every view, its last row included.
  for (const view::ViewRect& rect : view::framedViews) {
    host_.invalidate({x, rect.top, x + 1, rect.bottom() + 1});
  }
}

void EditorWindow::showResizeCursor(bool shown) {
  // This runs on each pointer move, so the cursor is touched only when the state changes.
  if (shown == resizeCursorShown_) return;
  resizeCursorShown_ = shown;
  if (shown) {
    clientArea_.setCursor(Qt::SizeHorCursor);
  } else {
    clientArea_.unsetCursor();
  }
}

void EditorWindow::capturePointer(bool captured) { pointerCaptured_ = captured; }

void EditorWindow::connectScrollBar() {
  QScrollBar& bar = scrollBar();
  connect(&bar, &QScrollBar::actionTriggered, this, [this, &bar](int action) {
    int request = scrollRequest::endScroll;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub:
        request = scrollRequest::lineLeft;
        break;
      case QAbstractSlider::SliderSingleStepAdd:
        request = scrollRequest::lineRight;
        break;
      case QAbstractSlider::SliderPageStepSub:
        request = scrollRequest::pageLeft;
        break;
      case QAbstractSlider::SliderPageStepAdd:
        request = scrollRequest::pageRight;
        break;
      case QAbstractSlider::SliderMove:
        request = scrollRequest::thumbTrack;
        break;
      case QAbstractSlider::SliderToMinimum:
        request = scrollRequest::toLeft;
        break;
      case QAbstractSlider::SliderToMaximum:
        request = scrollRequest::toRight;
        break;
      default:
        break;
    }
    // Qt has already moved the slider position for this action but not yet the value. That
    // position is the thumb request's target, and setting it back to the value below cancels Qt's
    // own step for the others.
    onScroll(request, bar.sliderPosition());
    // Only the tick moves the thumb (through updateScrollBar), except while it is dragged.
    if (request != scrollRequest::thumbTrack) bar.setSliderPosition(bar.value());
  });
  // onScroll has no case for this request, so the view stays where the last thumbTrack put it.
  connect(&bar, &QScrollBar::sliderReleased, this,
          [this, &bar] { onScroll(scrollRequest::thumbPosition, bar.sliderPosition()); });
}

}  // namespace talvoro::ui
