// The command table: every menu item and button of the main window, and
// opening and saving documents.
#include <algorithm>

#include "project/f0_limit_text.h"
#include "project/recording_reader.h"
#include "talvoro_version.h"
#include "ui/editor_window.h"
#include "ui/f0_limit_message.h"
#include "ui/file_dialog_requests.h"
#include "ui/main_menu.h"
#include "ui/window_texts.h"
#include "view/view_drawing.h"

namespace talvoro::ui {

namespace {

WindowText confirmationText(int id) {
  switch (id) {
    case menu::clearF0:
      return WindowText::clearF0Question;
    case menu::clearVolume:
      return WindowText::clearVolumeQuestion;
    case menu::doubleF0:
      return WindowText::doubleF0Question;
    case menu::halveF0:
      return WindowText::halveF0Question;
    default:
      return WindowText::recomputeVolumeQuestion;
  }
}

std::string octaveCheckReport(UiLanguage language, const OctaveFixCount& count) {
  if (count.frames == 0) return windowTextUtf8(WindowText::noOctaveErrors, language);
  return windowTextWith(WindowText::octaveErrorsMended, language, std::to_string(count.runs),
                        std::to_string(count.frames));
}

// The edits of the 編集 menu over the selected time range.
struct RangeEdit {
  int id;
  EditKind kind;
  bool (VoiceProject::*change)(float startSeconds, float endSeconds);
};

constexpr RangeEdit rangeEdits[] = {
    {menu::clearF0, EditKind::clearF0, &VoiceProject::clearF0},
    {menu::clearVolume, EditKind::clearVolume, &VoiceProject::clearVolume},
    {menu::doubleF0, EditKind::doubleF0, &VoiceProject::doubleF0},
    {menu::halveF0, EditKind::halveF0, &VoiceProject::halveF0},
};

}  // namespace

const std::vector<EditorWindow::Command>& EditorWindow::commandTable() {
  using W = EditorWindow;
  static const std::vector<Command> table = {
      {menu::exitProgram, false, [](W& w, int) { w.close(); }},
      {menu::about, false, [](W& w, int) { w.showAbout(); }},
      {menu::openProject, false, [](W& w, int) { w.openProject(); }},
      {menu::openWave, false, [](W& w, int) { w.openWave(); }},
      {menu::saveProject, true,
       [](W& w, int) {
         if (w.session_.path().empty()) {
           w.saveProjectAs();
         } else {
           w.saveTo(w.session_.path());
         }
       }},
      {menu::saveProjectAs, true, [](W& w, int) { w.saveProjectAs(); }},
      {menu::undo, true, [](W& w, int id) { w.undoOrRedo(id); }},
      {menu::redo, true, [](W& w, int id) { w.undoOrRedo(id); }},
      {menu::exportVsq, true, [](W& w, int id) { w.exportThroughDialog(id); }},
      {menu::exportSmf, true, [](W& w, int id) { w.exportThroughDialog(id); }},
      {menu::exportUstx, true, [](W& w, int id) { w.exportThroughDialog(id); }},
      {menu::exportMusicXml, true, [](W& w, int id) { w.exportThroughDialog(id); }},
      {menu::exportLabels, true, [](W& w, int id) { w.exportThroughDialog(id); }},
      {menu::chooseTempo, false, [](W& w, int) { w.chooseTempo(); }},
      {menu::smfLyrics, false, [](W& w, int) { w.setSmfLyrics(!w.smfLyrics_); }},
      {menu::clearF0, true, [](W& w, int id) { w.editF0OrVolume(id); }},
      {menu::clearVolume, true, [](W& w, int id) { w.editF0OrVolume(id); }},
      {menu::doubleF0, true, [](W& w, int id) { w.editF0OrVolume(id); }},
      {menu::halveF0, true, [](W& w, int id) { w.editF0OrVolume(id); }},
      {menu::recalcVolume, true, [](W& w, int id) { w.editF0OrVolume(id); }},
      {menu::fixOctaves, true, [](W& w, int) { w.fixOctaves(); }},
      {menu::autoSyllables, true, [](W& w, int) { w.proposeSyllablesInSelection(); }},
      {menu::flowLyrics, true, [](W& w, int) { w.flowLyricsFromDialog(); }},
      {menu::showNotes, false, [](W& w, int) { w.setShowNotes(!w.showsNotes_); }},
      {controlId::zoomIn, true, [](W& w, int) { w.zoomIn(); }},
      {controlId::zoomOut, true, [](W& w, int) { w.zoomOut(); }},
      {controlId::playBefore, true,
       [](W& w, int) {
         const float start = w.selection_.startSeconds;
         w.play(std::max(start - 1.0f, 0.0f), start);
       }},
      {controlId::playSelection, true,
       [](W& w, int) {
         const Selection& s = w.selection_;
         w.play(std::max(s.startSeconds, 0.0f),
                s.empty() ? w.document()->recording().durationSeconds() : s.endSeconds);
       }},
      {controlId::playAfter, true,
       [](W& w, int) { w.play(w.selection_.endSeconds, w.selection_.endSeconds + 1.0f); }},
      {controlId::stop, true, [](W& w, int) { w.stopPlaying(); }},
      {controlId::registerSyllable, true, [](W& w, int) { w.registerSelection(); }},
      {controlId::deleteSyllable, true, [](W& w, int) { w.deleteSelectedSyllable(); }},
      {controlId::retrack, true, [](W& w, int) { w.retrack(); }},
      // The scroll bar, the edit boxes, button 215 and the follow button have
      // no command.
  };
  return table;
}

void EditorWindow::onCommand(int id) {
  const std::vector<Command>& table = commandTable();
  const auto command =
      std::find_if(table.begin(), table.end(), [id](const Command& c) { return c.id == id; });
  if (command == table.end()) return;
  if (command->needsDocument && !session_.isOpen()) return;
  command->run(*this, id);
}

void EditorWindow::undoOrRedo(int id) {
  // An edge drag in progress becomes its own step first when released.
  if (std::holds_alternative<SyllableEdgeDrag>(gesture_)) return;
  if (id == menu::undo) {
    history().stack().undo();
  } else {
    history().stack().redo();
  }
}

void EditorWindow::editF0OrVolume(int id) {
  view::ViewState& v = view();
  if (id == menu::recalcVolume) {
    confirmThen(id, EditKind::recalcVolume, [&v](VoiceProject& p) {
      p.recalcVolume();
      view::refresh(p, v);
    });
    return;
  }
  const auto edit = std::find_if(std::begin(rangeEdits), std::end(rangeEdits),
                                 [id](const RangeEdit& e) { return e.id == id; });
  const Selection s = selection_;
  confirmThen(id, edit->kind, [edit, s, &v](VoiceProject& p) {
    if ((p.*edit->change)(s.startSeconds, s.endSeconds)) view::refresh(p, v);
  });
}

void EditorWindow::registerSelection() {
  // An empty selection registers nothing and leaves the lyric unread.
  if (!selection_.empty()) {
    const std::string lyric = host_.editText(controlId::lyric);
    if (!typedLyricIsSung(lyric)) return;
    const Selection s = selection_;
    SyllableRefusal refusal = SyllableRefusal::none;
    recordEdit(EditKind::registerSyllable, [&](VoiceProject& p) {
      refusal = p.registerSyllable(s.startSeconds, s.endSeconds, lyric);
    });
    if (const auto notice = syllableRefusalNotice(refusal)) host_.show(*notice);
  }
  redraw();
}

void EditorWindow::deleteSelectedSyllable() {
  recordEdit(EditKind::deleteSyllable, [](VoiceProject& p) { p.deleteSyllable(); });
  redraw();
}

void EditorWindow::retrack() {
  if (!f0LimitsAccepted()) return;
  recordEdit(EditKind::retrack, [this](VoiceProject& p) {
    HostProgress progress(host_);
    const Outcome retracked = p.retrack(typedF0Limits(), &progress);
    if (retracked) view::refresh(p, view());
    host_.report(retracked);
  });
  redraw();
}

void EditorWindow::play(float fromSeconds, float toSeconds) {
  const Recording& recording = document()->recording();
  if (player_.play({RecordingSource::file(recording.path()), recording.dataBytes()}, fromSeconds,
                   toSeconds))
    playing_ = true;
}

void EditorWindow::stopPlaying() {
  player_.stop();
  endPlaying();
}

void EditorWindow::openProject() {
  if (!mayReplaceDocument()) return;
  const auto chosen = fileDialog(openProjectRequest(language_), false);
  if (chosen) openProjectFile(*chosen);
}

void EditorWindow::openProjectFile(const std::string& path) {
  openDocument({DocumentSource::Kind::project, path, path});
}

void EditorWindow::openWave() {
  if (!mayReplaceDocument()) return;
  const auto chosen = fileDialog(openRecordingRequest(language_), false);
  if (chosen) openWaveFile(*chosen);
}

void EditorWindow::openWaveFile(const std::string& path) {
  openDocument({DocumentSource::Kind::recording, path, {}});
}

OpenOutcome EditorWindow::importRecording(VoiceProject& fresh, const std::string& path) {
  HostProgress progress(host_);
  OpenOutcome opened = fresh.importWave(path, &progress);
  if (opened || !opened.outcome.notice) return opened;
  // A file that is no recording at all (a label file, a damaged MP3) is
  // named and called so in the window's own words; the refusal is then shown.
  if (opened.outcome.notice->kind == MessageKind::recordingNotAudio) {
    const NoticeWords refused = host_.words(*opened.outcome.notice);
    host_.messageBox(windowTextWith(WindowText::notARecording, language_, path), refused.caption,
                     Buttons::ok, opened.outcome.notice->owner);
    opened.outcome.notice.reset();
  }
  return opened;
}

OpenOutcome EditorWindow::load(const DocumentSource& source, VoiceProject& fresh) {
  if (source.kind == DocumentSource::Kind::recording) return importRecording(fresh, source.file);
  return loadProjectFindingRecording(fresh, source.file);
}

void EditorWindow::saveProjectAs() {
  const auto chosen = fileDialog(saveProjectRequest(language_), true);
  if (!chosen) return;
  // Save keeps writing to the old file until a save to the new one has worked.
  if (saveTo(*chosen)) rememberRecent(*chosen);
}

bool EditorWindow::saveTo(const std::string& path) {
  if (!host_.report(document()->saveProject(path))) return false;
  session_.setPath(path);
  showTitle();
  // The file now holds this point of the history and nothing is left to recover.
  history().stack().setClean();
  recovery_.remove();
  return true;
}

// Fills the limit boxes whenever the outcome carries limits, even if the load failed. This is why
// openDocument keeps the old texts.
bool EditorWindow::showOpened(const OpenOutcome& opened) {
  if (opened.limits) {
    host_.setEditText(controlId::f0Floor, f0LimitText(opened.limits->floorHz));
    host_.setEditText(controlId::f0Ceiling, f0LimitText(opened.limits->ceilingHz));
  }
  return host_.report(opened.outcome);
}

F0Limits EditorWindow::typedF0Limits() {
  // A box without a number gives 0, which the tracker's check refuses.
  return {parseF0LimitText(host_.editText(controlId::f0Floor)).value_or(0.0f),
          parseF0LimitText(host_.editText(controlId::f0Ceiling)).value_or(0.0f)};
}

void EditorWindow::showTitle() { host_.setTitle(session_.title()); }

bool EditorWindow::openDocument(const DocumentSource& source) {
  stopPlaying();
  // What a failed load may have changed in the window, to put back.
  const std::string floorText = host_.editText(controlId::f0Floor);
  const std::string ceilingText = host_.editText(controlId::f0Ceiling);

  std::unique_ptr<VoiceProject> fresh = createProject();
  view::ViewState freshView = newView();
  const OpenOutcome opened = load(source, *fresh);
  if (opened) view::resetFor(freshView, *fresh);
  if (showOpened(opened)) {
    documentOpened(std::move(fresh), std::move(freshView), source);
    return true;
  }
  fresh->destroy();
  if (source.atStartup) {
    // The boxes and the title are still those of no document.
    session_.setPath(source.file);
    return false;
  }
  if (!session_.isOpen()) {
    loadFailed();
    return false;
  }
  host_.setEditText(controlId::f0Floor, floorText);
  host_.setEditText(controlId::f0Ceiling, ceilingText);
  clientArea_.update();
  return false;
}

void EditorWindow::documentOpened(std::unique_ptr<VoiceProject> document, view::ViewState view,
                                  const DocumentSource& source) {
  const bool recovered = source.kind == DocumentSource::Kind::recovery;
  session_.adopt(std::move(document), std::move(view), source.documentPath, !recovered);
  // The replaced document's unsaved changes were given up by the user.
  recovery_.remove();
  updateUndoItems();
  forgetShownLyric();
  enableDocumentUi();
  // At zoom 0 there is nothing to zoom out to; the start-up load has always
  // left the button enabled.
  if (!source.atStartup) host_.enableControl(controlId::zoomOut, false);
  drawnScrollSteps_.reset();
  selection_ = {};
  showTitle();
  if (!recovered && !source.atStartup && !source.file.empty()) rememberRecent(source.file);
}

void EditorWindow::loadFailed() {
  clientArea_.update();
  disableDocumentUi();
  session_.close();
  showTitle();
  updateUndoItems();
}

void EditorWindow::confirmThen(int id, EditKind kind,
                               const std::function<void(VoiceProject&)>& edit) {
  if (host_.messageBox(windowTextUtf8(confirmationText(id), language_), "Talvoro",
                       Buttons::okCancel, Owner::mainWindow) != Answer::ok) {
    return;
  }
  recordEdit(kind, edit);
  redraw();
}

void EditorWindow::fixOctaves() {
  if (host_.messageBox(windowTextUtf8(WindowText::octaveCheckQuestion, language_), "Talvoro",
                       Buttons::okCancel, Owner::mainWindow) != Answer::ok) {
    return;
  }
  OctaveFixCount count;
  const Selection s = selection_;
  recordEdit(EditKind::fixOctaves, [this, &count, s](VoiceProject& p) {
    count = p.fixOctaves(s.startSeconds, s.endSeconds);
    if (count.runs > 0) view::refresh(p, view());
  });
  redraw();
  showStatus(octaveCheckReport(language_, count));
}

bool EditorWindow::f0LimitsAccepted() {
  const std::optional<std::string> refusal =
      f0LimitRefusal(host_.editText(controlId::f0Floor), host_.editText(controlId::f0Ceiling),
                     document()->recording().signal().sampleRate, language_);
  if (!refusal) return true;
  host_.messageBox(*refusal, "Talvoro", Buttons::ok, Owner::mainWindow);
  return false;
}

void EditorWindow::redraw() {
  if (!session_.isOpen()) return;
  view::redrawViews(*document(), view(), selection_.startSeconds, selection_.endSeconds);
  drawnSelection_ = selection_.ordered();
  repaintDrawnViews();
  showSelectedLyric();
}

void EditorWindow::repaintDrawnViews() {
  for (const Rect& area : view().takeDirtyAreas()) host_.invalidate(area);
}

bool EditorWindow::selectionDrawn() const { return drawnSelection_ == selection_.ordered(); }

void EditorWindow::showAbout() {
  // Only the program's own texts, in the menu's language.
  host_.messageBox(windowTextWith(WindowText::aboutText, language_, std::string(talvoroVersion)),
                   windowTextUtf8(WindowText::aboutTitle, language_), Buttons::ok,
                   Owner::mainWindow);
}

}  // namespace talvoro::ui
