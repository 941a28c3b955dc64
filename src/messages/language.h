#pragma once
// The languages the front ends speak: the window's menu language, and
// Japanese for the command line.

namespace talvoro {

enum class Language { japanese, simplifiedChinese };

}  // namespace talvoro
