#pragma once
// What an operation of the core hands back instead of showing it: done or
// not, and the message (text and caption in the system's words) that the front
// end shows for it. The window shows a notice as a message box, the command
// line as a "caption: text" line.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvoro {

// Who owns a message box: nobody, or the main window.
enum class Owner { none, mainWindow };

struct Notice {
  std::string text;
  std::string caption;
  Owner owner = Owner::none;
};

struct Outcome {
  bool done = false;
  // The message to show; a refusal without one has nothing to say (the user
  // cancelled a question, or the refusal was already shown).
  std::optional<Notice> notice;
  // Messages shown before the notice, whatever the result (an export that
  // filled its buffer says so, then writes what it holds).
  std::vector<Notice> warnings;

  static Outcome success() { return {true, std::nullopt, {}}; }
  static Outcome failure() { return {false, std::nullopt, {}}; }
  static Outcome refused(Notice notice) { return {false, std::move(notice), {}}; }
  explicit operator bool() const { return done; }
};

}  // namespace talvoro
