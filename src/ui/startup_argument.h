#pragma once
// The optional project path given on the command line: every argument after
// the program name joined by single blanks, taken whole. When the text begins
// with a double quote, that quote is dropped together with everything from the
// next double quote on (without a closing quote the whole rest is the path).

#include <string>
#include <vector>

namespace talvoro::ui {

// Longest project path the window keeps, in bytes.
inline constexpr std::size_t maxPathBytes = 255;

struct StartupArgument {
  std::string path;      // empty when no path was given or it was refused
  bool tooLong = false;  // the path had more than maxPathBytes bytes
};

StartupArgument parseStartupArgument(const std::vector<std::string>& arguments);

}  // namespace talvoro::ui
