#pragma once
// Window-system services the core calls: message boxes, edit-box text, control
// and menu state, the window title, file dialogs, the analysis progress notice
// and repaint requests. Implemented on Qt (ui/), on the console (cli/) and as a
// scripted fake (tests/support).
//
// Thread affinity: every call comes from the user-interface thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_ids.h"

namespace talvoro {

enum class Buttons { ok, okCancel };
enum class Answer { ok, cancel };
// Who owns a message box: nobody, or the main window.
enum class Owner { none, mainWindow };

struct FileFilter {
  std::string description;  // "Wave files(*.wav)"
  std::string pattern;      // "*.wav"
};

struct FileDialogRequest {
  std::string title;
  std::vector<FileFilter> filters;
  std::string defaultExtension;  // without the dot, "" for none
  std::string initialName;
  bool mustExist = false;        // open dialogs: the chosen file must exist
  bool promptOverwrite = false;  // save dialogs: ask before replacing a file
};

// A window rectangle in client coordinates, right and bottom exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Shows a message box with UTF-8 text and caption; returns the button pressed.
  virtual Answer messageBox(std::string_view text, std::string_view caption, Buttons buttons,
                            Owner owner) = 0;

  // Text of an edit box (207, 211, 212), UTF-8.
  virtual std::string editText(int controlId) = 0;
  // Replaces the whole text of an edit box.
  virtual void setEditText(int controlId, std::string_view text) = 0;
  // State of a check button (216, follow playback).
  virtual bool isChecked(int controlId) = 0;

  virtual void enableControl(int controlId, bool enabled) = 0;
  virtual void enableMenuItem(int itemId, bool enabled) = 0;
  virtual void setTitle(std::string_view title) = 0;

  // Returns the chosen path, or nothing when the dialog was closed without a choice.
  virtual std::optional<std::string> openFileDialog(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> saveFileDialog(const FileDialogRequest& request) = 0;

  // The notice shown while the pitch tracker runs. It cannot cancel the run.
  virtual void beginProgress() = 0;
  // Fraction of the analysis done, 0 to 1, after each block.
  virtual void reportProgress(double fractionDone) = 0;
  virtual void endProgress() = 0;

  // Marks a window rectangle for repainting without erasing it.
  virtual void invalidate(const Rect& area) = 0;
};

}  // namespace talvoro
