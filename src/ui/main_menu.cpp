#include "ui/main_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace talvoro::ui {

namespace {

const std::vector<MenuPopup> menuLayout = {
    {WindowText::fileMenu,
     {{menu::openProject, WindowText::openProjectItem},
      {menu::saveProject, WindowText::saveProjectItem},
      {menu::saveProjectAs, WindowText::saveProjectAsItem},
      {},
      {menu::openWave, WindowText::openWaveItem},
      {},
      {menu::exportVsq, WindowText::exportVsqItem},
      {menu::exportSmf, WindowText::exportSmfItem},
      {menu::smfLyrics, WindowText::smfLyricsItem},
      {menu::exportUstx, WindowText::exportUstxItem},
      {menu::exportMusicXml, WindowText::exportMusicXmlItem},
      {menu::exportLabels, WindowText::exportLabelsItem},
      {menu::chooseTempo, WindowText::chooseTempoItem},
      {},
      {menu::recentFiles, WindowText::recentFilesItem},
      {},
      {menu::exitProgram, WindowText::exitProgramItem}}},
    {WindowText::editMenu,
     {{menu::undo, WindowText::undoItem},
      {menu::redo, WindowText::redoItem},
      {},
      {menu::clearF0, WindowText::clearF0Item},
      {menu::doubleF0, WindowText::doubleF0Item},
      {menu::halveF0, WindowText::halveF0Item},
      {menu::fixOctaves, WindowText::fixOctavesItem},
      {},
      {menu::clearVolume, WindowText::clearVolumeItem},
      {menu::recalcVolume, WindowText::recalcVolumeItem},
      {},
      {menu::autoSyllables, WindowText::autoSyllablesItem},
      {menu::flowLyrics, WindowText::flowLyricsItem},
      {},
      {menu::showNotes, WindowText::showNotesItem}}},
    {WindowText::helpMenu, {{menu::about, WindowText::aboutItem}}},
};

}  // namespace

const std::vector<MenuPopup>& mainMenuPopups() { return menuLayout; }

std::map<int, QAction*> buildMainMenu(QMenuBar& bar, UiLanguage language) {
  std::map<int, QAction*> actions;
  for (const MenuPopup& popup : mainMenuPopups()) {
    QMenu* menu = bar.addMenu(windowText(popup.caption, language));
    for (const MenuEntry& entry : popup.entries) {
      if (!entry.caption) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(windowText(*entry.caption, language));
      action->setData(entry.id);
      actions[entry.id] = action;
    }
  }
  return actions;
}

}  // namespace talvoro::ui
