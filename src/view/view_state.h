#pragma once
// What the views of one open document show and where they look: the zoom
// level and scroll position on the shared time axis, the per-pixel caches of
// the whole recording at that zoom, the F0 graph's range, whether the note
// layer is shown, the seven surfaces the views are drawn on, the text renderer their labels go
// through and the hit-test edges the last redraw left. The front end owns one beside each open
// document (the window, the command line's picture, a test); the document
// knows nothing of it.
//
// The drawing functions (view_drawing.h) write what they draw; front ends
// read it and move the view, and repaint the window areas the drawing
// records as changed. `scrollSteps` counts steps of
// `columnsPerScrollStep` envelope columns and may be negative; a `TimeAxis`
// built from the view places time on its pixels (view_time_axis.h).
//
// Thread affinity: the user-interface thread (or the one thread of a
// command-line picture).

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/rect.h"
#include "platform/surface.h"
#include "platform/text_renderer.h"

namespace talvoro {
class VoiceProject;
}

namespace talvoro::view {

class ViewState;

void createSurfaces(ViewState& view);
void updateF0Axis(const VoiceProject& project, ViewState& view);
void buildPixelCaches(const VoiceProject& project, ViewState& view);
void redrawViews(const VoiceProject& project, ViewState& view, float selectionStartSeconds,
                 float selectionEndSeconds);

class ViewState {
 public:
  // A view that draws no text: its ruler, lyrics and F0 axis stay unlabelled.
  ViewState() = default;
  // A view whose labels `textRenderer` writes; it must outlive the view.
  explicit ViewState(TextRenderer& textRenderer) : textRenderer_(&textRenderer) {}

  // The renderer of the view's labels; null for a view that draws no text.
  TextRenderer* textRenderer() const { return textRenderer_; }

  // ---- where the views look on the time axis -------------------------------
  std::int32_t zoom() const { return zoom_; }
  // The deepest zoom level of the open recording.
  std::int32_t maxZoom() const { return maxZoom_; }
  std::int32_t scrollSteps() const { return scrollSteps_; }
  // Envelope columns a view pixel covers, set with the caches of a zoom level.
  std::int32_t columnsPerPixel() const { return columnsPerPixel_; }
  // Whether the views follow a playback (the follow button, read every tick).
  bool followPlayback() const { return followPlayback_; }
  // Whether the redraw puts the note layer (note_layer.h) over the F0 view.
  bool showsNotes() const { return showsNotes_; }

  // A newly opened document's view: unzoomed, unscrolled, zoomable down to
  // `deepestZoom`.
  void startAt(std::int32_t deepestZoom) {
    zoom_ = 0;
    scrollSteps_ = 0;
    maxZoom_ = deepestZoom;
  }
  // The caches (buildPixelCaches) follow a new zoom level; nothing clamps it.
  void setZoom(std::int32_t level) { zoom_ = level; }
  void setMaxZoom(std::int32_t level) { maxZoom_ = level; }
  void setScrollSteps(std::int32_t steps) { scrollSteps_ = steps; }
  // Places the time axis without building caches (a view that draws nothing).
  void setColumnsPerPixel(std::int32_t columns) { columnsPerPixel_ = columns; }
  void setFollowPlayback(bool follow) { followPlayback_ = follow; }
  // Takes effect at the next redraw of the views.
  void setShowsNotes(bool shown) { showsNotes_ = shown; }

  // ---- the F0 graph's range (updateF0Axis) ----------------------------------
  std::int32_t f0AxisTopHz() const { return f0AxisTopHz_; }
  std::int32_t f0AxisBottomHz() const { return f0AxisBottomHz_; }
  // The range the curves are cached against, without drawing its axis.
  void setF0AxisRange(std::int32_t bottomHz, std::int32_t topHz) {
    f0AxisBottomHz_ = bottomHz;
    f0AxisTopHz_ = topHz;
  }

  // ---- the per-pixel caches of the whole recording (buildPixelCaches) ---------
  // cachePixelsAtZoom0 << zoom (view_layout.h)
  std::int32_t pixelCount() const { return pixelCount_; }
  const std::vector<std::uint8_t>& pixelWaveMinY() const { return pixelWaveMinY_; }
  const std::vector<std::uint8_t>& pixelWaveMaxY() const { return pixelWaveMaxY_; }
  const std::vector<std::int32_t>& pixelF0Y() const { return pixelF0Y_; }
  const std::vector<std::int8_t>& pixelVolumeY() const { return pixelVolumeY_; }

  // ---- the surfaces as last drawn (createSurfaces, redrawViews, updateF0Axis) --
  // The six shown ones may also be drawn on by hand; the next redraw of the
  // views paints over it.
  const Surface& waveSurface() const { return waveSurface_; }
  const Surface& rulerSurface() const { return rulerSurface_; }
  const Surface& syllableSurface() const { return syllableSurface_; }
  const Surface& f0Surface() const { return f0Surface_; }
  const Surface& f0AxisSurface() const { return f0AxisSurface_; }
  const Surface& volumeSurface() const { return volumeSurface_; }
  Surface& waveSurface() { return waveSurface_; }
  Surface& rulerSurface() { return rulerSurface_; }
  Surface& syllableSurface() { return syllableSurface_; }
  Surface& f0Surface() { return f0Surface_; }
  Surface& f0AxisSurface() { return f0AxisSurface_; }
  Surface& volumeSurface() { return volumeSurface_; }
  // The selection tint's source, never shown.
  const Surface& highlightSurface() const { return highlightSurface_; }

  // ---- hit-test edges of the last redraw, in surface x ------------------------
  // The selection's edges.
  std::int32_t selLeftX() const { return selLeftX_; }
  std::int32_t selRightX() const { return selRightX_; }
  // The selected syllable's bar edges; -100 when none is in view.
  std::int32_t sylLeftX() const { return sylLeftX_; }
  std::int32_t sylRightX() const { return sylRightX_; }

  // ---- window areas the drawing changed --------------------------------------
  // Each area once, in the order first drawn since the last take. The front
  // end that shows the views repaints them; one that only reads the surfaces
  // may leave them.
  const std::vector<Rect>& dirtyAreas() const { return dirtyAreas_; }
  std::vector<Rect> takeDirtyAreas() { return std::exchange(dirtyAreas_, {}); }

 private:
  friend void createSurfaces(ViewState& view);
  friend void updateF0Axis(const VoiceProject& project, ViewState& view);
  friend void buildPixelCaches(const VoiceProject& project, ViewState& view);
  friend void redrawViews(const VoiceProject& project, ViewState& view, float selectionStartSeconds,
                          float selectionEndSeconds);

  void markDirty(const Rect& area) {
    if (std::find(dirtyAreas_.begin(), dirtyAreas_.end(), area) == dirtyAreas_.end()) {
      dirtyAreas_.push_back(area);
    }
  }

  TextRenderer* textRenderer_ = nullptr;

  std::int32_t zoom_ = 0;
  std::int32_t maxZoom_ = 0;
  std::int32_t scrollSteps_ = 0;
  std::int32_t columnsPerPixel_ = 0;
  bool followPlayback_ = false;
  bool showsNotes_ = false;

  std::int32_t f0AxisTopHz_ = 0;
  std::int32_t f0AxisBottomHz_ = 0;

  std::int32_t pixelCount_ = 0;
  std::vector<std::uint8_t> pixelWaveMinY_;
  std::vector<std::uint8_t> pixelWaveMaxY_;
  std::vector<std::int32_t> pixelF0Y_;
  std::vector<std::int8_t> pixelVolumeY_;

  Surface waveSurface_;
  Surface rulerSurface_;
  Surface syllableSurface_;
  Surface f0Surface_;
  Surface f0AxisSurface_;
  Surface volumeSurface_;
  Surface highlightSurface_;

  std::int32_t selLeftX_ = 0;
  std::int32_t selRightX_ = 0;
  std::int32_t sylLeftX_ = 0;
  std::int32_t sylRightX_ = 0;

  std::vector<Rect> dirtyAreas_;
};

}  // namespace talvoro::view
