#pragma once
// Menu "SAMPLE02": the same identifiers, order, separators and mnemonics in
// Japanese and in Simplified Chinese.

#include <map>
#include <vector>

#include "ui/ui_language.h"

class QAction;
class QMenuBar;

namespace talvoro::ui {

namespace menu {
inline constexpr int exitProgram = 102;
inline constexpr int about = 103;
inline constexpr int openProject = 104;
inline constexpr int openWave = 105;
inline constexpr int saveProject = 106;
inline constexpr int saveProjectAs = 107;
inline constexpr int exportVsq = 108;
inline constexpr int exportSmf = 109;
inline constexpr int clearF0 = 110;
inline constexpr int clearVolume = 111;
inline constexpr int doubleF0 = 112;
inline constexpr int halveF0 = 113;
inline constexpr int recalcVolume = 114;
inline constexpr int fixOctaves = 115;
// The document-related items: saveProject .. lastDocumentItem.
inline constexpr int lastDocumentItem = fixOctaves;
}  // namespace menu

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
