#pragma once
// The one main window of the program: menu bar, a fixed client area with the
// fifteen child controls, the open VoiceProject and the window's own state
// (selection, drags, playback flag, project path). Commands, pointer input,
// scrolling, zoom and the 10 ms tick are plain member functions, so tests
// drive them directly; Qt events only forward to them.
//
// Thread affinity: the user-interface thread only.

#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/tempo_choice.h"
#include "platform/clock.h"
#include "platform/command_ids.h"
#include "platform/sound_device.h"
#include "platform/text_renderer.h"
#include "platform/worker_pool.h"
#include "project/voice_project.h"
#include "ui/client_area_widget.h"
#include "ui/qt_host.h"
#include "ui/ui_language.h"

class QAction;
class QScrollBar;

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
    // Opens the sound device for every new project; the machine's device by default.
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
  void onCommand(int id);
  // Opens the recording at `path` as choosing it in the open dialog does.
  void openWaveFile(const std::string& path);
  void enableDocumentUi();
  void disableDocumentUi();

  // ---- pointer, scrolling, zoom and the tick --------------------------------
  void onPointerMove(int x, int y);
  void onButtonDown();
  void onButtonUp();
  void onScroll(int request, int thumb);
  void updateScrollBar();
  void zoomIn();
  void zoomOut();
  void onTimerTick();
  // View pixel of the playback cursor; may move `scrollPos` when following.
  int cursorPixel();

  // ---- parts of the window --------------------------------------------------
  QtHost& host() { return host_; }
  ClientAreaWidget& clientArea() { return clientArea_; }
  QWidget* control(int id) const;
  QAction* menuItem(int id) const;
  QScrollBar& scrollBar() const;
  TextRenderer& textRenderer() { return *textRenderer_; }
  Clock& clock() { return clock_; }
  UiLanguage language() const { return language_; }
  // Child controls in creation order.
  std::vector<QWidget*> controlsInCreationOrder() const;
  bool pointerCaptured() const { return pointerCaptured_; }
  bool resizeCursorShown() const { return resizeCursorShown_; }
  QTimer& tickTimer() { return tickTimer_; }
  // The tempo of every score export (the "テンポ…" dialog's answer).
  const TempoChoice& scoreTempo() const { return scoreTempo_; }
  // Whether the F0 view shows each syllable's note (remembered between runs).
  bool showsNotes() const { return showsNotes_; }
  // The short text the last syllable command ended with.
  const std::string& statusText() const { return statusText_; }

  // ---- state (public, like the document's) -----------------------------------
  std::int32_t mouseX = 0;
  std::int32_t mouseY = 0;
  std::unique_ptr<VoiceProject> project;
  bool playing = false;
  std::int32_t shownScrollPos = 0;
  float selStart = 0;
  float selEnd = 0;
  bool draggingSelection = false;
  std::int32_t lastDragX = 0;
  std::int32_t cursorX = 0;
  bool draggingSylStart = false;
  bool draggingSylEnd = false;
  std::string projectPath;

 private:
  void createMenu();
  void createControls();
  void placeOnScreen();
  void loadStartupProject(const std::string& path);
  // A freshly attached project with a newly opened sound device, or with `device`.
  std::unique_ptr<VoiceProject> createProject();
  std::unique_ptr<VoiceProject> createProject(std::unique_ptr<SoundDevice> device);
  void destroyProject();
  void openProject();
  void openWave();
  void saveProjectAs();
  // USTX, MusicXML and labels: the save dialog, the export, and its failure.
  void exportThroughDialog(int id);
  void chooseTempo();
  // The tempo for an export now; says so when the automatic search fell back.
  double exportTempo();
  // Saves the project; the title names `path` once it is saved. True when saved.
  bool saveTo(const std::string& path);
  // Shows what opening a document did: its F0 limits in their edit boxes, its
  // notice; returns whether it opened.
  bool showOpened(const OpenOutcome& opened);
  // The F0 limits typed into their edit boxes.
  F0Limits typedF0Limits();
  // "Talvoro [path]".
  void setDocumentTitle(const std::string& path);
  // Stops any playback and runs `load` on a freshly attached project. The
  // window takes it only once it has loaded, so the tick and the paint handler
  // never see a half-loaded document while a load shows its dialogs and the
  // progress notice. On failure the open document, its edits, the title and
  // the F0 limit boxes stay as they were (with no document open the window
  // returns to the no-document state). True when the new document is open.
  bool openDocument(const std::function<OpenOutcome(VoiceProject&)>& load);
  void documentOpened();
  // Back to the no-document state after a failed menu load.
  void loadFailed();
  void play(float from, float to);
  void confirmThen(int id, const std::function<bool(VoiceProject&)>& edit);
  // The octave check over the selection (or everything), then its report.
  void fixOctaves();
  // Checks the F0 limit boxes before re-analysis; shows why when they are refused.
  bool f0LimitsAccepted();
  // redrawViews with the current selection, which it records as drawn.
  void redraw();
  bool selectionDrawn() const;
  void showAbout();
  // Clears `playing` and repaints the strips where the cursor line was drawn.
  void endPlaying();
  void invalidateCursorStrips(int x);
  void showResizeCursor(bool shown);
  void capturePointer(bool captured);
  void connectScrollBar();
  // ---- syllables from the recording (syllable_commands.cpp) ----------------
  void prepareNoteDisplay();
  void setShowNotes(bool shown);
  void proposeSyllablesInSelection();
  void flowLyricsFromDialog();
  void showStatus(const std::string& text);

  UiLanguage language_;
  SoundDeviceFactory openSoundDevice_;
  bool soundUnavailable_ = false;  // the sound output could not be opened this run
  QtHost host_;
  SteadyClock clock_;
  WorkerPool workerPool_;  // lent to every project for its analysis
  std::unique_ptr<TextRenderer> textRenderer_;
  ClientAreaWidget clientArea_;
  // Destroyed before the client area, their parent.
  std::vector<std::unique_ptr<QWidget>> controls_;
  std::map<int, QWidget*> controlsById_;
  std::map<int, QAction*> menuItems_;
  QTimer tickTimer_;
  // The selection of the last redraw, lower edge first.
  std::pair<float, float> drawnSelection_{0.0f, 0.0f};
  bool pointerCaptured_ = false;
  bool resizeCursorShown_ = false;
  TempoChoice scoreTempo_;
  bool showsNotes_ = false;
  std::string statusText_;
};

}  // namespace talvoro::ui
