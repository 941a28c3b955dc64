#pragma once
// Identifiers of the main window's commands: its menu items and its child
// controls. The window's command table, its menu, its controls and the tests
// name a command through these.

namespace talvoro::ui {

// Menu items.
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
inline constexpr int exportUstx = 116;
inline constexpr int exportMusicXml = 117;
inline constexpr int exportLabels = 118;
inline constexpr int chooseTempo = 119;  // needs no document: the tempo is the window's
inline constexpr int smfLyrics = 120;    // a checkable setting of the window, like the tempo
// Undo and redo: enabled by the undo history, not by the document alone.
inline constexpr int undo = 140;
inline constexpr int redo = 141;
// The File menu's submenu of recent projects and recordings; its entries are
// firstRecentFile, firstRecentFile + 1, ... newest first.
inline constexpr int recentFiles = 142;
inline constexpr int firstRecentFile = 150;
inline constexpr int recentFileCount = 8;
// The items that need an open document.
inline constexpr int firstDocumentItem = saveProject;
inline constexpr int lastDocumentItem = exportLabels;
// Syllables from the recording (編集 menu): proposals and lyric flow-in need a
// document; the note display is a setting of the window.
inline constexpr int autoSyllables = 130;
inline constexpr int flowLyrics = 131;
inline constexpr int showNotes = 132;
inline constexpr int syllableDocumentItems[] = {autoSyllables, flowLyrics};
}  // namespace menu

// Child controls of the client area.
namespace controlId {
inline constexpr int zoomIn = 200;
inline constexpr int zoomOut = 201;
inline constexpr int playBefore = 202;
inline constexpr int playSelection = 203;
inline constexpr int playAfter = 204;
inline constexpr int stop = 205;
inline constexpr int scrollBar = 206;
inline constexpr int lyric = 207;
inline constexpr int registerSyllable = 208;
inline constexpr int deleteSyllable = 209;
inline constexpr int f0Floor = 211;
inline constexpr int f0Ceiling = 212;
inline constexpr int retrack = 214;
inline constexpr int unused215 = 215;
inline constexpr int follow = 216;
inline constexpr int first = 200;
inline constexpr int last = 216;
}  // namespace controlId

}  // namespace talvoro::ui
