#pragma once
// Menu "SAMPLE02": one layout of identifiers, order and separators; the
// captions, with their mnemonics, come from the window's text tables.

#include <map>
#include <optional>
#include <vector>

#include "ui/command_ids.h"
#include "ui/ui_language.h"
#include "ui/window_texts.h"

class QAction;
class QMenuBar;

namespace talvoro::ui {

// One entry of a popup: a command item, or a separator (no caption, id 0).
struct MenuEntry {
  int id = 0;
  std::optional<WindowText> caption;
};

struct MenuPopup {
  WindowText caption;
  std::vector<MenuEntry> entries;
};

// The three popups of the menu, in every language.
const std::vector<MenuPopup>& mainMenuPopups();

// Fills `bar` with the menu; every command item is returned by identifier.
std::map<int, QAction*> buildMainMenu(QMenuBar& bar, UiLanguage language);

}  // namespace talvoro::ui
