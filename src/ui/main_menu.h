#pragma once
// Menu "SAMPLE02": the same identifiers, order, separators and mnemonics in
// Japanese and in Simplified Chinese.

#include <map>
#include <vector>

#include "ui/command_ids.h"
#include "ui/ui_language.h"

class QAction;
class QMenuBar;

namespace talvoro::ui {

// One entry of a popup: a command item, or a separator (id 0).
struct MenuEntry {
  int id = 0;
  const char* caption = nullptr;  // UTF-8, '&' marks the mnemonic
};

struct MenuPopup {
  const char* caption = nullptr;
  std::vector<MenuEntry> entries;
};

// The three popups of the menu in the given language.
const std::vector<MenuPopup>& mainMenuPopups(UiLanguage language);

// Fills `bar` with the menu; every command item is returned by identifier.
std::map<int, QAction*> buildMainMenu(QMenuBar& bar, UiLanguage language);

}  // namespace talvoro::ui
