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
  mouseX = x;
  mouseY = y;
  if (!project) {
    showResizeCursor(false);
    return;
  }
  if (draggingSelection) {
    selEnd = view::clientXToSeconds(*project, viewState, x);
    showResizeCursor(true);
  } else if (draggingSylStart) {
    project->moveSyllableStart(view::clientXToSeconds(*project, viewState, x));
    showResizeCursor(true);
  } else if (draggingSylEnd) {
    project->moveSyllableEnd(view::clientXToSeconds(*project, viewState, x));
    showResizeCursor(true);
  } else {
    const bool overSelectionEdge =
        inGraphView(y) && (onEdge(x, viewState.selLeftX()) || onEdge(x, viewState.selRightX()));
    const bool overSyllableEdge =
        inSyllableView(y) && (onEdge(x, viewState.sylLeftX()) || onEdge(x, viewState.sylRightX()));
    showResizeCursor(overSelectionEdge || overSyllableEdge);
  }
}

void EditorWindow::onButtonDown() {
  const int x = mouseX;
  const int y = mouseY;
  if (!project || x < view::waveView.left || x > view::waveView.right()) return;
  if (inGraphView(y)) {
    if (playing) {
      player_.stop();
      endPlaying();
    }
    if (onEdge(x, viewState.selLeftX())) {
      // The old later edge becomes the anchor; the grabbed edge follows the pointer.
      selStart = selEnd;
    } else if (onEdge(x, viewState.selRightX())) {
      // selStart stays the anchor.
    } else {
      selStart = selEnd = view::clientXToSeconds(*project, viewState, x);
    }
    draggingSelection = true;
    capturePointer(true);
  } else if (inSyllableView(y)) {
    if (playing) {
      player_.stop();
      endPlaying();
    }
    if (onEdge(x, viewState.sylLeftX())) {
      draggingSylStart = true;
      edgeDragBefore_ = takeSnapshot(*project, editParts(EditKind::moveSyllableEdge));
    } else if (onEdge(x, viewState.sylRightX())) {
      draggingSylEnd = true;
      edgeDragBefore_ = takeSnapshot(*project, editParts(EditKind::moveSyllableEdge));
    } else {
      if (const auto picked =
              project->pickSyllable(view::clientXToSeconds(*project, viewState, x))) {
        // The selected syllable was clicked again: select its range.
        selStart = picked->start;
        selEnd = picked->end;
      }
      redraw();
    }
  }
}

void EditorWindow::onButtonUp() {
  // A whole drag of a syllable's edge is one step.
  if (edgeDragBefore_ && project) {
    history_.record(editName(EditKind::moveSyllableEdge, language_), std::move(*edgeDragBefore_),
                    takeSnapshot(*project, editParts(EditKind::moveSyllableEdge)));
  }
  edgeDragBefore_.reset();
  draggingSelection = false;
  draggingSylStart = false;
  draggingSylEnd = false;
  capturePointer(false);
  if (selStart > selEnd) std::swap(selStart, selEnd);
}

void EditorWindow::onScroll(int request, int thumb) {
  if (!project) return;
  const VoiceProject& p = *project;
  view::ViewState& v = viewState;
  std::int32_t wanted = v.scrollPos();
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
  v.setScrollPos(scrollPosInsideTake(*project, v, wanted));
}

void EditorWindow::updateScrollBar() {
  if (!project) return;
  const VoiceProject& p = *project;
  const view::ViewState& v = viewState;
  const int minimum = v.scrollPos() < 0 ? v.scrollPos() : 0;
  int maximum = axisOf(p, v).recordingSteps();
  if (v.scrollPos() > endScrollPos(p, v)) maximum += v.scrollPos() - endScrollPos(p, v);
  const int page = pageUnits(p, v);
  // The window system's range counts the page inside its maximum; Qt's
  // maximum is the last position the thumb can take.
  const int lastPosition = std::max({minimum, maximum - page + 1, v.scrollPos()});
  QScrollBar& bar = scrollBar();
  const QSignalBlocker blocker(bar);
  bar.setRange(minimum, lastPosition);
  bar.setPageStep(std::max(page, 1));
  bar.setSingleStep(lineUnits(p, v));
  bar.setValue(v.scrollPos());
}

void EditorWindow::zoomIn() {
  if (!project) return;
  view::ViewState& v = viewState;
  if (v.zoom() + 1 > v.maxZoom()) {
    v.setZoom(v.maxZoom());
    return;
  }
  v.setZoom(v.zoom() + 1);
  if (v.zoom() == v.maxZoom()) host_.enableControl(controlId::zoomIn, false);
  host_.enableControl(controlId::zoomOut, true);
  view::buildPixelCaches(*project, v);
  view::centreView(*project, v, selStart, selEnd);
  v.setScrollPos(scrollPosInsideTake(*project, v, v.scrollPos()));
}

void EditorWindow::zoomOut() {
  if (!project) return;
  view::ViewState& v = viewState;
  if (v.zoom() - 1 < 0) {
    v.setZoom(0);
    return;
  }
  v.setZoom(v.zoom() - 1);
  if (v.zoom() == 0) host_.enableControl(controlId::zoomOut, false);
  host_.enableControl(controlId::zoomIn, true);
  view::buildPixelCaches(*project, v);
  view::centreView(*project, v, selStart, selEnd);
  v.setScrollPos(scrollPosInsideTake(*project, v, v.scrollPos()));
}

void EditorWindow::onWheel(int x, int notches, bool zoom) {
  if (!project || notches == 0) return;
  const VoiceProject& p = *project;
  view::ViewState& v = viewState;
  if (!zoom) {
    // Three line steps a notch; away from the user goes back in time.
    v.setScrollPos(scrollPosInsideTake(p, v, v.scrollPos() - notches * 3 * lineUnits(p, v)));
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
  v.setScrollPos(scrollPosInsideTake(p, v, zoomed.stepsKeeping(t, x - view::viewLeftX)));
}

void EditorWindow::scrollToStart() {
  if (project) viewState.setScrollPos(0);
}

void EditorWindow::scrollToEnd() {
  if (project)
    viewState.setScrollPos(
        scrollPosInsideTake(*project, viewState, endScrollPos(*project, viewState)));
}

void EditorWindow::onTimerTick() {
  if (playing && project) {
    if (player_.state() == PlayState::finished) {
      player_.stop();
      endPlaying();
    } else {
      invalidateCursorStrips(cursorX);
      cursorX = cursorPixel() + view::viewLeftX;
      invalidateCursorStrips(cursorX);
    }
  }
  if (project) {
    if (shownScrollPos != viewState.scrollPos()) {
      redraw();
      updateScrollBar();
      shownScrollPos = viewState.scrollPos();
    }
    const bool dragMoved =
        (draggingSelection || draggingSylStart || draggingSylEnd) && lastDragX != mouseX;
    // A press and release between two ticks (a tap) moves the selection
    // without any drag step; the views show it all the same.
    if (dragMoved || !selectionDrawn()) {
      redraw();
      if (dragMoved) lastDragX = mouseX;
    }
    // A refresh of the views without a redraw (the F0 axis) shows here.
    repaintDrawnViews();
  }
  updateStatus();
  tickTimer_.start();
}

int EditorWindow::cursorPixel() {
  VoiceProject& p = *project;
  view::ViewState& v = viewState;
  v.setFollowPlayback(host_.isChecked(controlId::follow));
  const PlaybackPosition position = player_.position();
  const float t = position.seconds;
  if (v.followPlayback()) {
    v.setScrollPos(axisOf(p, v).stepsCentring(t));
    if (!position.atEnd) return view::centrePixel;
    return axisOf(p, v).pixelOf(t);
  }
  return std::clamp(axisOf(p, v).pixelOf(t), 0, view::lastViewPixel);
}

void EditorWindow::endPlaying() {
  playing = false;
  invalidateCursorStrips(cursorX);
}

void EditorWindow::invalidateCursorStrips(int x) {
  // The line's whole height in every view, its last row included.
  for (const view::ViewRect& rect : view::framedViews) {
    host_.invalidate({x, rect.top, x + 1, rect.bottom() + 1});
  }
}

void EditorWindow::showResizeCursor(bool shown) {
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
    onScroll(request, bar.sliderPosition());
    // Only the tick moves the thumb (through updateScrollBar), except while it is dragged.
    if (request != scrollRequest::thumbTrack) bar.setSliderPosition(bar.value());
  });
  connect(&bar, &QScrollBar::sliderReleased, this,
          [this, &bar] { onScroll(scrollRequest::thumbPosition, bar.sliderPosition()); });
}

}  // namespace talvoro::ui
