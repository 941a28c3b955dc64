#pragma once
// Between client x and time on the views' shared time axis: view pixel 0 at
// client x 34 shows the view's `scrollPos` * 64 envelope columns, a pixel
// covers its `columnsPerPixel` columns.

namespace talvoro {
class VoiceProject;
}

namespace talvoro::view {

class ViewState;

// The time under client x, in seconds.
float clientXToSeconds(const VoiceProject& project, const ViewState& view, int clientX);
// Puts the middle of a..b at view pixel 377; sets the view's `scrollPos` (may
// be negative). Without a recording there is no time axis and nothing moves.
void centreView(const VoiceProject& project, ViewState& view, float a, float b);

}  // namespace talvoro::view
