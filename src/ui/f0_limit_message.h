#pragma once
// Why re-analysis cannot start with the F0 limits in boxes 211 ("最小") and
// 212 ("最大"), in the menu's language, so that the user learns which limit to
// change instead of the tracker's bare "error: get_f0()".

#include <optional>
#include <string>

#include "ui/ui_language.h"

namespace talvoro::ui {

// The refusal to show, or nothing when the tracker's check accepts the limits.
std::optional<std::string> f0LimitRefusal(const std::string& floorText,
                                          const std::string& ceilingText, int sampleRate,
                                          UiLanguage language);

}  // namespace talvoro::ui
