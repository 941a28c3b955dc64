#pragma once
// Between client x and time on the views' shared time axis: view pixel 0 at
// client x 34 shows `scrollPos` * 64 envelope columns, a pixel covers
// `columnsPerPixel` columns.

namespace talvoro {
class VoiceProject;
}

namespace talvoro::view {

// The time under client x, in seconds.
float clientXToSeconds(const VoiceProject& project, int clientX);
// Puts the middle of a..b at view pixel 377; sets `scrollPos` (may be
// negative). Without a recording there is no time axis and nothing moves.
void centreView(VoiceProject& project, float a, float b);

}  // namespace talvoro::view
