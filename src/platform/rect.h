#pragma once
// A window rectangle in client coordinates, right and bottom exclusive.

namespace talvoro {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace talvoro
