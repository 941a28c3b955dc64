#pragma once
// The time range selected in the views, in seconds of the recording. The
// start is where the selection began (the anchor a drag keeps) and the end
// where the pointer last pulled it, so while a drag goes on the end may lie
// before the start; a released drag leaves them in order. Which syllable is
// selected is the document's (its syllable table), since edits, undo and the
// project file act on it.

#include <algorithm>

namespace talvoro::ui {

struct Selection {
  float startSeconds = 0.0f;
  float endSeconds = 0.0f;

  // The empty selection at `seconds`, where a click puts it.
  static Selection at(float seconds) { return {seconds, seconds}; }

  float lowerSeconds() const { return std::min(startSeconds, endSeconds); }
  float upperSeconds() const { return std::max(startSeconds, endSeconds); }
  float lengthSeconds() const { return upperSeconds() - lowerSeconds(); }
  bool empty() const { return startSeconds == endSeconds; }
  // The same range with its lower edge first.
  Selection ordered() const { return {lowerSeconds(), upperSeconds()}; }

  bool operator==(const Selection&) const = default;
};

}  // namespace talvoro::ui
