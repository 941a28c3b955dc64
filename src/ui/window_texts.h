#pragma once
// The window's own texts, named: each is written once per language, in
// window_texts_ja.cpp and window_texts_zh.cpp, whose switches the compiler
// checks for a text left out. A text with "%1", "%2" ...
// takes its values with QString::arg. The core's notices have their own
// tables (messages/notice_words.h).

#include <QString>
#include <string>

#include "ui/ui_language.h"
#include "view/view_layout.h"

namespace talvoro::ui {

enum class WindowText {
  // File dialogs: titles and the name of the filter of every recording.
  openProjectTitle,
  openRecordingTitle,
  movedRecordingTitle,
  saveProjectTitle,
  exportVsqTitle,
  exportSmfTitle,
  exportUstxTitle,
  exportMusicXmlTitle,
  exportLabelsTitle,
  recordingFilesFilter,
  // The tempo dialog. %1: BPM found, %2: onsets, %3: onsets on the grid;
  // when none is found, %1: onsets, %2: the BPM written instead.
  tempoTitle,
  tempoLabel,
  tempoAutomatic,
  tempoFound,
  tempoNotFound,
  // The 編集 menu's undo and redo items, before their step and mnemonic.
  undoVerb,
  redoVerb,
  // A typed lyric that is not kana. %1: the characters.
  unsungLyric,
  // The notice shown while the pitch is tracked.
  trackingPitch,
  // The status bar after an export. %1: the file.
  exportWritten,
  exportNotWritten,
  // A recent file that has gone; the file follows.
  missingRecentFile,
  // A chosen path longer than the host's file functions take.
  pathTooLong,
  // The question before unsaved changes are lost, and its buttons.
  saveChangesQuestion,
  saveButton,
  discardButton,
  cancelButton,
  // At start, when changes of the last session were never saved.
  recoverQuestion,
  // The status bar when the recovery file cannot be written; the file follows.
  recoveryNotWritten,
  // The F0 limit boxes. %1: the typed text; %2: the sampling rate;
  // %1 in the range texts: the limit in Hz.
  floorNotNumber,
  ceilingNotNumber,
  floorTooLow,
  ceilingTooHigh,
  floorNotBelowCeiling,
  // The buttons under the views.
  zoomInButton,
  zoomOutButton,
  playBeforeButton,
  playSelectionButton,
  playAfterButton,
  stopButton,
  registerButton,
  deleteButton,
  retrackButton,
  followCheck,
  // The questions before an edit of the selected range.
  clearF0Question,
  clearVolumeQuestion,
  doubleF0Question,
  halveF0Question,
  recomputeVolumeQuestion,
  octaveCheckQuestion,
  // After the octave check. %1: the runs, %2: the frames mended.
  noOctaveErrors,
  octaveErrorsMended,
  // A dropped or chosen file that is not sound. %1: the file.
  notARecording,
  // The About box. %1: the version.
  aboutText,
  aboutTitle,
  // The names of the undoable edits, in the 編集 menu and the history.
  registerSyllableEdit,
  deleteSyllableEdit,
  changeLyricEdit,
  moveSyllableEdgeEdit,
  proposeSyllablesEdit,
  flowLyricsEdit,
  clearF0Edit,
  doubleF0Edit,
  halveF0Edit,
  fixOctavesEdit,
  clearVolumeEdit,
  recalcVolumeEdit,
  retrackEdit,
  // Syllables proposed over the selection. %1 registered, %2 cut, %3 dropped.
  syllablesProposed,
  noSyllablesFound,
  syllableTableFull,
  // The status bar's position: the selection, its unit, the time under the pointer, no F0.
  selectionPosition,
  secondsUnit,
  pointerTime,
  unvoicedPosition,
  // Pouring lyrics. Where: %1 seconds, %2 syllables; the unsung morae: %1;
  // poured: %1 placed, %2 left over, %3 without a lyric.
  flowDialogTitle,
  flowDialogLabel,
  flowToTheLast,
  flowToSelectionEnd,
  noSyllablesInSelection,
  unsungMoraeQuestion,
  lyricsFlowed,
  noSyllables,
  // A path on the command line too long to open.
  startupPathTooLong,
  // The menu: the popups, then their items, '&' before the mnemonic.
  fileMenu,
  editMenu,
  helpMenu,
  openProjectItem,
  saveProjectItem,
  saveProjectAsItem,
  openWaveItem,
  exportVsqItem,
  exportSmfItem,
  smfLyricsItem,
  exportUstxItem,
  exportMusicXmlItem,
  exportLabelsItem,
  chooseTempoItem,
  recentFilesItem,
  exitProgramItem,
  undoItem,
  redoItem,
  clearF0Item,
  doubleF0Item,
  halveF0Item,
  fixOctavesItem,
  clearVolumeItem,
  recalcVolumeItem,
  autoSyllablesItem,
  flowLyricsItem,
  showNotesItem,
  aboutItem,
  // The labels on the views' backdrop (view::BackdropTexts).
  waveViewLabel,
  syllableViewLabel,
  f0ViewLabel,
  volumeViewLabelFirst,
  volumeViewLabelSecond,
  lyricBoxLabel,
  f0MinimumLabel,
  f0MaximumLabel,
  // Not a text: how many there are, so that a test can walk them all.
  count,
};

// The text in the menu's language.
QString windowText(WindowText text, UiLanguage language);
// The same as UTF-8, for the host's requests and messages.
const char* windowTextUtf8(WindowText text, UiLanguage language);
// The text as UTF-8 with its values filled in at once, so that a "%" in a
// value (a file name) is kept as it is.
template <typename... Values>
std::string windowTextWith(WindowText text, UiLanguage language, const Values&... values) {
  return windowText(text, language).arg(QString::fromStdString(values)...).toStdString();
}

// The labels the views' backdrop shows in the menu's language.
view::BackdropTexts backdropTexts(UiLanguage language);

// The tables themselves, UTF-8 ("" for `count`).
const char* japaneseWindowText(WindowText text);
const char* chineseWindowText(WindowText text);

}  // namespace talvoro::ui
