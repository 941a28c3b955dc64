#pragma once
// The one main window of the program: menu bar, a fixed client area with the
// fifteen child controls, the DocumentSession (the open VoiceProject with its
// view, history and path), the Player, and the window's own state (the
// selection, the pointer's gesture, whether a playback runs). Commands come
// from one table; pointer input, scrolling, zoom and the 10 ms tick are plain
// member functions, so tests drive them directly; Qt events only forward to
// them. What the window holds is read through accessors.
//
// Thread affinity: the user-interface thread only.

#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/tempo_choice.h"
#include "platform/clock.h"
#include "platform/sound_device.h"
#include "platform/text_renderer.h"
#include "platform/worker_pool.h"
#include "playback/player.h"
#include "project/document_snapshot.h"
#include "project/voice_project.h"
#include "transcription/syllable_proposals.h"
#include "ui/client_area_widget.h"
#include "ui/command_ids.h"
#include "ui/document_session.h"
#include "ui/edit_commands.h"
#include "ui/pointer_gesture.h"
#include "ui/qt_host.h"
#include "ui/recovery_file.h"
#include "ui/selection.h"
#include "ui/ui_language.h"
#include "view/view_state.h"

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QStatusBar;

namespace talvoro::ui {

// Request codes of the horizontal scroll bar, in the window system's numbering.
namespace scrollRequest {
inline constexpr int lineLeft = 0;
inline constexpr int lineRight = 1;
inline constexpr int pageLeft = 2;
inline constexpr int pageRight = 3;
inline constexpr int thumbPosition = 4;
inline constexpr int thumbTrack = 5;
inline constexpr int toLeft = 6;
inline constexpr int toRight = 7;
inline constexpr int endScroll = 8;
}  // namespace scrollRequest

class EditorWindow : public QMainWindow {
  Q_OBJECT
 public:
  using SoundDeviceFactory = std::function<std::unique_ptr<SoundDevice>(Host&)>;

  struct Options {
    UiLanguage language = systemUiLanguage();
    // Opens the player's sound device when the first document is created; the
    // machine's device by default.
    SoundDeviceFactory openSoundDevice;
    // Threads a recording's analysis is spread over: every processor.
    int analysisThreads = WorkerPool::processorCount();
  };

  // Creates the window, its menu and controls, and loads `startupProjectPath`
  // (already cut by the quote rule; empty for none) before the window is shown.
  explicit EditorWindow(const std::string& startupProjectPath = {});
  EditorWindow(const std::string& startupProjectPath, Options options);
  ~EditorWindow() override;

  // ---- commands ------------------------------------------------------------
  // Runs the command of a menu item or a button; a command that needs a
  // document does nothing without one, and ids without a command do nothing.
  void onCommand(int id);
  // Opens the recording at `path` as choosing it in the open dialog does,
  // without asking about unsaved changes first.
  void openWaveFile(const std::string& path);
  void enableDocumentUi();
  void disableDocumentUi();

  // ---- the open document -------------------------------------------------------
  // The open document, nothing without one.
  VoiceProject* document() { return session_.document(); }
  const VoiceProject* document() const { return session_.document(); }
  // The open document's view: zoom, scroll, the drawn surfaces and caches.
  view::ViewState& view() { return session_.view(); }
  const view::ViewState& view() const { return session_.view(); }
  // The project file the document is saved to ("" for a recording not saved yet).
  const std::string& documentPath() const { return session_.path(); }
  const Selection& selection() const { return selection_; }
  // Selects a time range, as a drag in the views does; the next tick draws it.
  void setSelection(const Selection& selection) { selection_ = selection; }

  // ---- undo history ------------------------------------------------------------
  // Runs `change` on the open document as one undoable step of `kind` (none
  // when it changed nothing). True when a step was recorded.
  bool recordEdit(EditKind kind, const std::function<void(VoiceProject&)>& change);
  EditHistory& history() { return session_.history(); }
  // The document differs from its file (or has none and was edited).
  bool documentModified() const { return session_.modified(); }
  // Puts `document` into the window as a freshly opened, unmodified one, with
  // a view reset for it.
  void adoptDocument(std::unique_ptr<VoiceProject> document);

  // ---- no lost work --------------------------------------------------------------
  // Before the document is closed or replaced: asks whether to save unsaved
  // changes. True when the caller may go on (saved, or not to be saved).
  bool mayReplaceDocument();
  // Keeps unsaved changes in `folder` every minute (RecoveryFile); the window
  // keeps none until this is called.
  void keepRecoveryIn(const std::string& folder);
  // Offers the changes a run that ended without saving left behind.
  void offerRecovery();
  // Keeps unsaved changes in `recoveryFolder`, shows the window and offers
  // what an ended run left there, with or without a document opened from the
  // command line.
  void startSession(const std::string& recoveryFolder);
  // Closes as a request that cannot wait (a termination signal): no question;
  // unsaved changes are written to the recovery file, which stays for the
  // next start; then the program's event loops end.
  void closeAtOnce();
  // Keeps the unsaved changes in the recovery file (the minute timer's work).
  void writeRecovery();
  RecoveryFile& recovery() { return recovery_; }
  QTimer& recoveryTimer() { return recoveryTimer_; }

  // ---- comforts ---------------------------------------------------------------
  // Shows a short text (UTF-8) in the status bar: the commands' reports.
  void showStatus(const std::string& text);
  QStatusBar& statusLine() const;
  // The pointer wheel over the client area at x: `notches` (positive away
  // from the user) scroll the views in time, or zoom about x with `zoom`.
  void onWheel(int x, int notches, bool zoom);
  void scrollToStart();
  void scrollToEnd();
  // Space: plays the selection, or stops a playback.
  void playOrStop();
  // Enter in the lyric box: the selected syllable takes its text.
  void changeLyric();
  // Opens a project (.tlo) or a recording by its path, asking first about
  // unsaved changes (recent files, dropped files).
  void openPath(const std::string& path);
  // The recent projects and recordings, newest first.
  std::vector<std::string> recentFiles() const;

  // ---- pointer, scrolling, zoom and the tick --------------------------------
  void onPointerMove(int x, int y);
  // The left button pressed at the pointer's last position.
  void onButtonDown();
  // The left button pressed at (x, y), where the pointer may not have moved to.
  void pointerPressed(int x, int y);
  void onButtonUp();
  void onScroll(int request, int thumb);
  void updateScrollBar();
  void zoomIn();
  void zoomOut();
  void onTimerTick();
  // View pixel of the playback cursor; may scroll the view when following.
  int cursorPixel();
  // Draws the views again with the selection, which it records as drawn, and
  // repaints the areas the views changed.
  void redraw();

  // ---- parts of the window --------------------------------------------------
  QtHost& host() { return host_; }
  ClientAreaWidget& clientArea() { return clientArea_; }
  QWidget* control(int id) const;
  QAction* menuItem(int id) const;
  QScrollBar& scrollBar() const;
  TextRenderer& textRenderer() { return *textRenderer_; }
  Player& player() { return player_; }
  UiLanguage language() const { return language_; }
  // Child controls in creation order.
  std::vector<QWidget*> controlsInCreationOrder() const;
  bool pointerCaptured() const { return pointerCaptured_; }
  bool resizeCursorShown() const { return resizeCursorShown_; }
  // The pointer's last position in client coordinates.
  int pointerX() const { return pointerX_; }
  int pointerY() const { return pointerY_; }
  // What the pointer is dragging, if anything.
  const PointerGesture& gesture() const { return gesture_; }
  // A playback runs, and the client x where its cursor line is drawn.
  bool isPlaying() const { return playing_; }
  int cursorX() const { return cursorX_; }
  QTimer& tickTimer() { return tickTimer_; }
  // The tempo of every score export (the "テンポ…" dialog's answer).
  const TempoChoice& scoreTempo() const { return scoreTempo_; }
  // Whether the F0 view shows each syllable's note (remembered between runs).
  bool showsNotes() const { return showsNotes_; }
  // Whether the SMF export includes the lyrics (remembered between runs).
  bool smfLyrics() const { return smfLyrics_; }
  // The short text a command last reported in the status bar.
  const std::string& statusText() const { return statusText_; }

 private:
  // One command of the menu or the buttons.
  struct Command {
    int id;
    bool needsDocument;
    void (*run)(EditorWindow& window, int id);
  };
  static const std::vector<Command>& commandTable();

  // Where a document comes from: every open goes through openDocument.
  struct DocumentSource {
    enum class Kind { recording, project, recovery };
    Kind kind = Kind::recording;
    std::string file;  // the file read
    // The project file the document then belongs to: the project file
    // itself, or the one a recovery's changes were made to ("" for none).
    std::string documentPath;
    // Named on the command line and opened before the window is shown: not
    // added to the recent files; the zoom-out button stays enabled; a file
    // that does not load stays the session's path.
    bool atStartup = false;
  };

  void createMenu();
  void createControls();
  void placeOnScreen();
  // A freshly attached project; the player gets its sound device first when
  // it has none yet.
  std::unique_ptr<VoiceProject> createProject();
  // A view with its surfaces, writing its labels with the window's text
  // renderer, for a document about to be opened.
  view::ViewState newView();
  void openProject();
  void openWave();
  void saveProjectAs();
  // Every export: the save dialog, the export, its notices and the status bar's report.
  void exportThroughDialog(int id);
  void chooseTempo();
  // The tempo for an export now; says so when the automatic search fell back.
  double exportTempo();
  void prepareSmfLyrics();
  void setSmfLyrics(bool included);
  // Saves the project; the title names `path` once it is saved. True when saved.
  bool saveTo(const std::string& path);
  // Shows what opening a document did: its F0 limits in their edit boxes, its
  // notice; returns whether it opened.
  bool showOpened(const OpenOutcome& opened);
  // The F0 limits typed into their edit boxes.
  F0Limits typedF0Limits();
  // The session's title in the window.
  void showTitle();
  // The one way a document is opened. Stops any playback and loads `source`
  // into a freshly attached project. The window takes it only once it has
  // loaded, so the tick and the paint handler never see a half-loaded
  // document while a load shows its dialogs and the progress notice. On
  // failure the open document, its edits, the title and the F0 limit boxes
  // stay as they were, and so does its view (with no document open the
  // window returns to the no-document state). True when the new document is open.
  bool openDocument(const DocumentSource& source);
  // Reads `source` into `fresh`, as its kind wants.
  OpenOutcome load(const DocumentSource& source, VoiceProject& fresh);
  // Imports the recording at `path`; a refusal names the file.
  OpenOutcome importRecording(VoiceProject& fresh, const std::string& path);
  // Loads the project file at `path` into `fresh`; when its recording has
  // moved, asks whether to look for it and opens the one chosen.
  OpenOutcome loadProjectFindingRecording(VoiceProject& fresh, const std::string& path);
  // The window with a newly loaded document and its view.
  void documentOpened(std::unique_ptr<VoiceProject> document, view::ViewState view,
                      const DocumentSource& source);
  // Back to the no-document state after a failed menu load.
  void loadFailed();
  // ---- the command table's handlers: those of commands that need a document
  // run only with one open.
  void play(float fromSeconds, float toSeconds);
  void stopPlaying();
  // Asks the edit's question, then runs it as one undoable step.
  void confirmThen(int id, EditKind kind, const std::function<void(VoiceProject&)>& edit);
  // The F0 and volume edits of the 編集 menu, after their question.
  void editF0OrVolume(int id);
  // The octave check over the selection (or everything), then its report.
  void fixOctaves();
  void registerSelection();
  void deleteSelectedSyllable();
  void retrack();
  void undoOrRedo(int id);
  // Checks the F0 limit boxes before re-analysis; shows why when they are refused.
  bool f0LimitsAccepted();
  // Repaints the window areas the view state records as drawn since the last time.
  void repaintDrawnViews();
  bool selectionDrawn() const;
  void showAbout();
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void createKeys();
  void createStatusBar();
  void updateStatus();
  // The lyric box shows the selected syllable's lyric when the selection changes.
  void showSelectedLyric();
  // A newly opened document: the box no longer shows the old one's lyric.
  void forgetShownLyric();
  // Whether a lyric typed in the box for one syllable is kana (or empty);
  // when it is not, says which characters cannot be sung.
  bool typedLyricIsSung(const std::string& typed);
  void openProjectFile(const std::string& path);
  // A file dialog starting in the document's folder, else in the last folder
  // a dialog chose from (kept between runs).
  std::optional<std::string> fileDialog(FileDialogRequest request, bool save);
  void rememberRecent(const std::string& path);
  void updateRecentMenu();
  void connectSession();
  // Clears `playing_` and repaints the strips where the cursor line was drawn.
  void endPlaying();
  void invalidateCursorStrips(int x);
  void showResizeCursor(bool shown);
  void capturePointer(bool captured);
  void connectScrollBar();
  // Puts an undone or redone step's parts back and shows them.
  void restoreEdit(const DocumentSnapshot& snapshot);
  void connectHistory();
  void updateUndoItems();
  // ---- syllables from the recording (syllable_commands.cpp) ----------------
  void prepareNoteDisplay();
  void setShowNotes(bool shown);
  void proposeSyllablesInSelection();
  void flowLyricsFromDialog();

  UiLanguage language_;
  SoundDeviceFactory openSoundDevice_;
  bool soundUnavailable_ = false;  // the sound output could not be opened this run
  QtHost host_;
  SteadyClock clock_;
  Player player_{clock_};  // plays the open document's recording
  WorkerPool workerPool_;  // lent to every project for its analysis
  std::unique_ptr<TextRenderer> textRenderer_;
  DocumentSession session_;
  ClientAreaWidget clientArea_;
  // Destroyed before the client area, their parent.
  std::vector<std::unique_ptr<QWidget>> controls_;
  std::map<int, QWidget*> controlsById_;
  std::map<int, QAction*> menuItems_;
  QTimer tickTimer_;
  Selection selection_;
  // The selection of the last redraw, lower edge first.
  Selection drawnSelection_;
  // The scroll position the views were last drawn at; nothing when a newly
  // opened document has not been drawn yet.
  std::optional<std::int32_t> drawnScrollSteps_;
  PointerGesture gesture_;
  std::int32_t pointerX_ = 0;
  std::int32_t pointerY_ = 0;
  bool playing_ = false;
  std::int32_t cursorX_ = 0;
  bool pointerCaptured_ = false;
  bool resizeCursorShown_ = false;
  RecoveryFile recovery_{std::string()};
  QTimer recoveryTimer_;
  bool recoveryStale_ = false;        // edits since the recovery file was written
  bool changesDismissed_ = false;     // the session's logout was told not to save
  bool closingAtOnce_ = false;        // closeAtOnce: no question, the recovery stays
  QLabel* statusPosition_ = nullptr;  // selection, time and F0 under the pointer
  QMenu* recentMenu_ = nullptr;
  // The slot and lyric the lyric box last showed.
  std::int32_t lyricShownSlot_ = -1;
  std::string lyricShown_;
  TempoChoice scoreTempo_;
  bool showsNotes_ = false;
  bool smfLyrics_ = false;
  std::string statusText_;
  // What the last 音節を自動検出 registered over which frames: lyrics poured
  // in next align those syllables to their morae, as --lyrics proposes them.
  FrameRange proposedWithin_;
  std::vector<FrameRange> proposedRanges_;
};

}  // namespace talvoro::ui
