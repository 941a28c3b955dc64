#pragma once
// The views' shared time axis. Envelope columns last the recording's
// `secondsPerColumn` (c, float); at a zoom level a view pixel covers
// `columnsPerPixel` columns (n) and the view is scrolled by whole scroll steps
// of 64 columns (s). Then, in single precision:
//
//   seconds per pixel   A = n * c
//   start of the view   V = (64 s) * c          (at view pixel 0, client x 34)
//   pixel of a time t   trunc((t - V) / A)
//   time at pixel p     (p n + 64 s) * c        (the columns counted exactly)
//
// The per-pixel caches count pixels p of the whole recording from 0 s: their
// pixel p starts at p A, and view pixel 0 is cache pixel trunc(V / A).
//
// Every view, the pointer, the playback cursor, the note layer and the
// command line's picture place time through one `TimeAxis` built from the
// view state and the recording; scroll positions are computed here too, so a
// limit on them has one home.

#include <cstdint>

namespace talvoro {
class Recording;
class VoiceProject;
}  // namespace talvoro

namespace talvoro::view {

class ViewState;

// The scroll position counts steps of this many envelope columns.
inline constexpr std::int32_t columnsPerScrollStep = 64;

// The scroll step at or before `columns` (rounded toward minus infinity).
std::int32_t scrollStepAtOrBefore(std::int64_t columns);

class TimeAxis {
 public:
  // The axis of `view` (its columns per pixel and scroll position) over the
  // envelope of `recording`.
  TimeAxis(const Recording& recording, const ViewState& view);
  TimeAxis(float secondsPerColumn, std::int32_t columnCount, std::int32_t columnsPerPixel,
           std::int32_t scrollSteps);

  // Envelope columns a view pixel covers at `zoom`: the whole recording over
  // the view's pixels at zoom 0, halved with each level, at least one.
  static std::int32_t columnsPerPixelAt(std::int32_t columnCount, std::int32_t zoom);

  // Whether the axis places time at all: a recording with a positive column
  // length (a failed or missing one has none).
  bool placesTime() const { return secondsPerColumn_ > 0; }

  float secondsPerPixel() const { return secondsPerPixel_; }
  // The time at view pixel 0 and at the last view pixel.
  float startSeconds() const { return startSeconds_; }
  float endSeconds() const;

  // The view pixel of time `seconds` (before 0 or past the last pixel when
  // it lies outside the view).
  std::int32_t pixelOf(float seconds) const;
  // The pixels `seconds` after the view's start span (truncated).
  std::int32_t pixelsAfterStart(float seconds) const;
  // The time at view pixel `pixel`, from its whole envelope columns.
  float secondsAt(std::int32_t pixel) const;
  // The seconds a view centred on a range surely shows of it: its pixels'
  // columns less two scroll steps (centring rounds to a step), in double
  // precision.
  double secondsShownWhenCentred() const;
  // The pixel of the whole recording's per-pixel caches at view pixel 0.
  std::int32_t recordingPixelAtStart() const;
  // The time where pixel `pixel` of those caches starts (pixel 0 at 0 s): p A.
  float secondsAtRecordingPixel(std::int32_t pixel) const {
    return static_cast<float>(pixel) * secondsPerPixel_;
  }

  // ---- scroll positions, in scroll steps ------------------------------------
  // The position that puts `seconds` at the view's centre pixel, to the step
  // at or before it.
  std::int32_t stepsCentring(float seconds) const;
  // The position that keeps `seconds` at view pixel `pixel`, to the nearest
  // step.
  std::int32_t stepsKeeping(float seconds, std::int32_t pixel) const;
  // The last position that still fills the view with the recording (negative
  // when the recording is shorter than the view).
  std::int32_t lastFullSteps() const;
  // The steps of the whole recording, of one view's width (a page) and of
  // sixteen pixels (a line, at least one step).
  std::int32_t recordingSteps() const;
  std::int32_t pageSteps() const;
  std::int32_t lineSteps() const;

 private:
  float secondsPerColumn_;
  std::int32_t columnCount_;
  std::int32_t columnsPerPixel_;
  std::int32_t scrollSteps_;
  float secondsPerPixel_;
  float startSeconds_;
};

// The time under client x, in seconds.
float clientXToSeconds(const VoiceProject& project, const ViewState& view, int clientX);
// Puts the middle of startSeconds..endSeconds at the centre pixel; sets the
// view's scroll steps (may be negative). Without a recording there is no time
// axis and nothing moves.
void centreView(const VoiceProject& project, ViewState& view, float startSeconds, float endSeconds);

}  // namespace talvoro::view
