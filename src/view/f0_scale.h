#pragma once
// The F0 graph's vertical scale: the axis range bottom..top Hz spread over
// the F0 surface's 102 rows, row 102 (just below the surface) at `bottom`. In
// single precision, with R = 102 / (top - bottom) rows per Hz:
//
//   row of f      102 - trunc(R * (f - bottom))
//   Hz at row y   bottom + (102 - y) / R
//
// The curves, the axis ticks and the note layer all place frequencies here.

#include <cstdint>

#include "view/view_arithmetic.h"
#include "view/view_layout.h"
#include "view/view_state.h"

namespace talvoro::view {

class F0Scale {
 public:
  F0Scale(std::int32_t bottomHz, std::int32_t topHz)
      : bottomHz_(bottomHz),
        topHz_(topHz),
        rowsPerHz_(static_cast<float>(f0RowBelowView) /
                   static_cast<float>(static_cast<std::int64_t>(topHz) - bottomHz)) {}
  // The scale of the range the view's F0 axis shows.
  explicit F0Scale(const ViewState& view) : F0Scale(view.f0AxisBottomHz(), view.f0AxisTopHz()) {}

  // Whether the range is ordered (a track with no voiced frame leaves none).
  bool spansRange() const { return topHz_ > bottomHz_; }
  std::int32_t bottomHz() const { return bottomHz_; }

  // The row of `hz`; rows above the surface are negative, rows below it past 101.
  std::int32_t rowOf(float hz) const { return rowAboveBottom(hz - static_cast<float>(bottomHz_)); }
  // The row of a frequency `hzAboveBottom` above the range's bottom.
  std::int32_t rowAboveBottom(float hzAboveBottom) const {
    return f0RowBelowView - truncateToInt(rowsPerHz_ * hzAboveBottom);
  }
  // The lowest frequency drawn on row `row`, for rows of the range.
  float hzAt(std::int32_t row) const {
    return static_cast<float>(bottomHz_) + static_cast<float>(f0RowBelowView - row) / rowsPerHz_;
  }

 private:
  std::int32_t bottomHz_;
  std::int32_t topHz_;
  float rowsPerHz_;
};

}  // namespace talvoro::view
