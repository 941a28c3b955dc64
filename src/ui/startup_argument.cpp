/*
 * Joins the arguments, strips the quotes and then checks the length, so the quotes do not count
 * towards maxPathBytes.
 */
#include "ui/startup_argument.h"

namespace talvoro::ui {

StartupArgument parseStartupArgument(const std::vector<std::string>& arguments) {
  std::string text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += arguments[i];
  }
  if (!text.empty() && text.front() == '"') {
    const std::size_t closing = text.find('"', 1);
    // For "a b" c the closing quote is at index 4, so three characters from index 1 give a b.
    text = text.substr(1, closing == std::string::npos ? std::string::npos : closing - 1);
  }
  StartupArgument result;
  if (text.size() > maxPathBytes) {
    result.tooLong = true;
  } else {
    result.path = std::move(text);
  }
  return result;
}

}  // namespace talvoro::ui
