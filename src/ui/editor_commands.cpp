// The command dispatcher: every menu item and button of the main window.
#include <algorithm>

#include "project/f0_limit_text.h"
#include "project/recording_reader.h"
#include "talvoro_version.h"
#include "ui/editor_window.h"
#include "ui/f0_limit_message.h"
#include "ui/file_dialog_requests.h"
#include "ui/main_menu.h"
#include "view/view_drawing.h"

namespace talvoro::ui {

namespace {

const char* confirmationText(int id, UiLanguage language) {
  const bool chinese = language == UiLanguage::simplifiedChinese;
  switch (id) {
    case menu::clearF0:
      return chinese ? "将所选范围的F0值设为0\n\n确定吗？"
                     : "選択範囲のＦ０の値を0にします\n\nよろしいですか？";
    case menu::clearVolume:
      return chinese ? "将所选范围的音量值设为0\n\n确定吗？"
                     : "選択範囲の音量の値を0にします\n\nよろしいですか？";
    case menu::doubleF0:
      return chinese ? "将所选范围的F0值加倍\n(升高八度)\n\n确定吗？"
                     : "選択範囲のＦ０の値を倍にします\n(オクターブを上げる)\n\nよろしいですか？";
    case menu::halveF0:
      return chinese ? "将所选范围的F0值减半\n(降低八度)\n\n确定吗？"
                     : "選択範囲のＦ０の値を半分にします\n(オクターブを下げる)\n\nよろしいですか？";
    default:
      return chinese ? "重新计算音量\n\n确定吗？" : "音量を再計算しなおします\n\nよろしいですか？";
  }
}

const char* octaveCheckQuestion(UiLanguage language) {
  return language == UiLanguage::simplifiedChinese
             ? "修正所选范围内F0的八度错误\n(未选择时为全部)\n\n确定吗？"
             : "選択範囲のＦ０のオクターブ誤りを補正します\n(選択がなければ全体)"
               "\n\nよろしいですか？";
}

std::string octaveCheckReport(UiLanguage language, const OctaveFixCount& count) {
  const bool chinese = language == UiLanguage::simplifiedChinese;
  if (count.frames == 0) return chinese ? "未发现八度错误" : "オクターブ誤りは見つかりませんでした";
  const std::string runs = std::to_string(count.runs);
  const std::string frames = std::to_string(count.frames);
  return chinese ? "已修正 " + runs + " 段中的 " + frames + " 帧"
                 : runs + " 区間の " + frames + " フレームを補正しました";
}

// The refusal of a file the recording reader does not take as sound.
std::string notARecordingText(UiLanguage language, const std::string& path) {
  return language == UiLanguage::simplifiedChinese
             ? "不是本程序能读取的录音文件 (WAV, FLAC, AIFF, Ogg, Opus, MP3):\n" + path
             : "このプログラムが読める録音ファイルではありません (WAV, FLAC, AIFF, Ogg, Opus, "
               "MP3):\n" +
                   path;
}

}  // namespace

void EditorWindow::onCommand(int id) {
  switch (id) {
    case menu::exitProgram:
      close();
      break;
    case menu::about:
      showAbout();
      break;
    case menu::openProject:
      openProject();
      break;
    case menu::openWave:
      openWave();
      break;
    case menu::saveProject:
      if (!project) break;
      if (projectPath.empty()) {
        saveProjectAs();
      } else {
        saveTo(projectPath);
      }
      break;
    case menu::saveProjectAs:
      saveProjectAs();
      break;
    case menu::undo:
    case menu::redo:
      // An edge drag in progress becomes its own step first when released.
      if (!project || edgeDragBefore_) break;
      if (id == menu::undo) {
        history_.stack().undo();
      } else {
        history_.stack().redo();
      }
      break;
    case menu::exportVsq:
    case menu::exportSmf:
    case menu::exportUstx:
    case menu::exportMusicXml:
    case menu::exportLabels:
      exportThroughDialog(id);
      break;
    case menu::chooseTempo:
      chooseTempo();
      break;
    case menu::smfLyrics:
      setSmfLyrics(!smfLyrics_);
      break;
    case menu::clearF0:
      confirmThen(id, EditKind::clearF0, [this](VoiceProject& p) {
        if (p.clearF0(selStart, selEnd)) view::refresh(p, viewState);
      });
      break;
    case menu::clearVolume:
      confirmThen(id, EditKind::clearVolume, [this](VoiceProject& p) {
        if (p.clearVolume(selStart, selEnd)) view::refresh(p, viewState);
      });
      break;
    case menu::doubleF0:
      confirmThen(id, EditKind::doubleF0, [this](VoiceProject& p) {
        if (p.doubleF0(selStart, selEnd)) view::refresh(p, viewState);
      });
      break;
    case menu::halveF0:
      confirmThen(id, EditKind::halveF0, [this](VoiceProject& p) {
        if (p.halveF0(selStart, selEnd)) view::refresh(p, viewState);
      });
      break;
    case menu::recalcVolume:
      confirmThen(id, EditKind::recalcVolume, [this](VoiceProject& p) {
        p.recalcVolume();
        view::refresh(p, viewState);
      });
      break;
    case menu::fixOctaves:
      fixOctaves();
      break;
    case menu::autoSyllables:
      proposeSyllablesInSelection();
      break;
    case menu::flowLyrics:
      flowLyricsFromDialog();
      break;
    case menu::showNotes:
      setShowNotes(!showsNotes_);
      break;
    case controlId::zoomIn:
      zoomIn();
      break;
    case controlId::zoomOut:
      zoomOut();
      break;
    case controlId::playBefore:
      if (project) play(std::max(selStart - 1.0f, 0.0f), selStart);
      break;
    case controlId::playSelection:
      if (project) {
        play(std::max(selStart, 0.0f),
             selStart == selEnd ? project->recording().duration() : selEnd);
      }
      break;
    case controlId::playAfter:
      if (project) play(selEnd, selEnd + 1.0f);
      break;
    case controlId::stop:
      if (!project) break;
      player_.stop();
      endPlaying();
      break;
    case controlId::registerSyllable:
      if (!project) break;
      // An empty selection registers nothing and leaves the lyric unread.
      if (selStart != selEnd) {
        const std::string lyric = host_.editText(controlId::lyric);
        if (!typedLyricIsSung(lyric)) break;
        SyllableRefusal refusal = SyllableRefusal::none;
        recordEdit(EditKind::registerSyllable,
                   [&](VoiceProject& p) { refusal = p.registerSyllable(selStart, selEnd, lyric); });
        if (const auto notice = syllableRefusalNotice(refusal)) host_.show(*notice);
      }
      redraw();
      break;
    case controlId::deleteSyllable:
      if (!project) break;
      recordEdit(EditKind::deleteSyllable, [](VoiceProject& p) { p.deleteSyllable(); });
      redraw();
      break;
    case controlId::retrack: {
      if (!project || !f0LimitsAccepted()) break;
      recordEdit(EditKind::retrack, [this](VoiceProject& p) {
        HostProgress progress(host_);
        const Outcome retracked = p.retrack(typedF0Limits(), &progress);
        if (retracked) view::refresh(p, viewState);
        host_.report(retracked);
      });
      redraw();
      break;
    }
    default:
      // The scroll bar, the edit boxes, button 215 and the follow button have
      // no command.
      break;
  }
}

void EditorWindow::play(float from, float to) {
  if (player_.play(
          {RecordingSource::file(project->recording().path()), project->recording().dataBytes()},
          from, to))
    playing = true;
}

void EditorWindow::openProject() {
  if (!mayReplaceDocument()) return;
  const auto chosen = fileDialog(openProjectRequest(language_), false);
  if (chosen) openProjectFile(*chosen);
}

void EditorWindow::openProjectFile(const std::string& path) {
  if (openDocument([this, &path](VoiceProject& fresh) {
        return loadProjectFindingRecording(fresh, path);
      })) {
    projectPath = path;
    setDocumentTitle(path);
    rememberRecent(path);
  }
}

void EditorWindow::openWave() {
  if (!mayReplaceDocument()) return;
  const auto chosen = fileDialog(openRecordingRequest(language_), false);
  if (chosen) openWaveFile(*chosen);
}

void EditorWindow::openWaveFile(const std::string& path) {
  HostProgress progress(host_);
  const auto import = [this, &path, &progress](VoiceProject& fresh) {
    OpenOutcome opened = fresh.importWave(path, &progress);
    if (opened || !opened.outcome.notice) return opened;
    // A file that is no recording at all (a label file, a damaged MP3) is
    // named and called so in the window's own words; the refusal is then shown.
    if (opened.outcome.notice->kind == MessageKind::recordingNotAudio) {
      const NoticeWords refused = host_.words(*opened.outcome.notice);
      host_.messageBox(notARecordingText(language_, path), refused.caption, Buttons::ok,
                       opened.outcome.notice->owner);
      opened.outcome.notice.reset();
    }
    return opened;
  };
  if (openDocument(import)) {
    setDocumentTitle(path);
    projectPath.clear();
    rememberRecent(path);
  }
}

void EditorWindow::saveProjectAs() {
  if (!project) return;
  const auto chosen = fileDialog(saveProjectRequest(language_), true);
  if (!chosen) return;
  // Save keeps writing to the old file until a save to the new one has worked.
  if (saveTo(*chosen)) {
    projectPath = *chosen;
    rememberRecent(projectPath);
  }
}

bool EditorWindow::saveTo(const std::string& path) {
  if (!host_.report(project->saveProject(path))) return false;
  setDocumentTitle(path);
  // The file now holds this point of the history and nothing is left to recover.
  history_.stack().setClean();
  recovery_.remove();
  return true;
}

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

void EditorWindow::setDocumentTitle(const std::string& path) {
  host_.setTitle("Talvoro [" + path + "]");
}

bool EditorWindow::openDocument(const std::function<OpenOutcome(VoiceProject&)>& load) {
  player_.stop();
  endPlaying();
  // What a failed load may have changed in the window, to put back.
  const std::string title = host_.title();
  const std::string floorText = host_.editText(controlId::f0Floor);
  const std::string ceilingText = host_.editText(controlId::f0Ceiling);

  std::unique_ptr<VoiceProject> fresh = createProject();
  view::ViewState freshView = newView();
  const OpenOutcome opened = load(*fresh);
  if (opened) view::resetFor(freshView, *fresh);
  if (showOpened(opened)) {
    destroyProject();
    project = std::move(fresh);
    viewState = std::move(freshView);
    documentOpened();
    return true;
  }
  if (!project) {
    fresh->destroy();
    loadFailed();
    return false;
  }
  fresh->destroy();
  host_.setTitle(title);
  host_.setEditText(controlId::f0Floor, floorText);
  host_.setEditText(controlId::f0Ceiling, ceilingText);
  clientArea_.update();
  return false;
}

void EditorWindow::documentOpened() {
  // The replaced document's unsaved changes were given up by the user.
  recovery_.remove();
  history_.reset(true);
  updateUndoItems();
  forgetShownLyric();
  enableDocumentUi();
  host_.enableControl(controlId::zoomOut, false);
  shownScrollPos = 10;
  selStart = selEnd = 0;
}

void EditorWindow::loadFailed() {
  clientArea_.update();
  disableDocumentUi();
  projectPath.clear();
  host_.setTitle("Talvoro");
  history_.reset(true);
  updateUndoItems();
}

void EditorWindow::confirmThen(int id, EditKind kind,
                               const std::function<void(VoiceProject&)>& edit) {
  if (!project) return;
  if (host_.messageBox(confirmationText(id, language_), "Talvoro", Buttons::okCancel,
                       Owner::mainWindow) != Answer::ok) {
    return;
  }
  recordEdit(kind, edit);
  redraw();
}

void EditorWindow::fixOctaves() {
  if (!project) return;
  if (host_.messageBox(octaveCheckQuestion(language_), "Talvoro", Buttons::okCancel,
                       Owner::mainWindow) != Answer::ok) {
    return;
  }
  OctaveFixCount count;
  recordEdit(EditKind::fixOctaves, [this, &count](VoiceProject& p) {
    count = p.fixOctaves(selStart, selEnd);
    if (count.runs > 0) view::refresh(p, viewState);
  });
  redraw();
  showStatus(octaveCheckReport(language_, count));
}

bool EditorWindow::f0LimitsAccepted() {
  const std::optional<std::string> refusal =
      f0LimitRefusal(host_.editText(controlId::f0Floor), host_.editText(controlId::f0Ceiling),
                     project->recording().signal().sampleRate, language_);
  if (!refusal) return true;
  host_.messageBox(*refusal, "Talvoro", Buttons::ok, Owner::mainWindow);
  return false;
}

void EditorWindow::redraw() {
  if (!project) return;
  view::redrawViews(*project, viewState, selStart, selEnd);
  drawnSelection_ = {std::min(selStart, selEnd), std::max(selStart, selEnd)};
  repaintDrawnViews();
  showSelectedLyric();
}

void EditorWindow::repaintDrawnViews() {
  for (const Rect& area : viewState.takeDirtyAreas()) host_.invalidate(area);
}

bool EditorWindow::selectionDrawn() const {
  return drawnSelection_ == std::pair{std::min(selStart, selEnd), std::max(selStart, selEnd)};
}

void EditorWindow::showAbout() {
  // Only the program's own texts, in the menu's language.
  if (language_ == UiLanguage::simplifiedChinese) {
    host_.messageBox(std::string("Talvoro ") + talvoroVersion +
                         "\n\n从歌声录音制作歌声合成用的乐谱。\n\nTalvoro 开发者",
                     "关于 Talvoro", Buttons::ok, Owner::mainWindow);
    return;
  }
  host_.messageBox(std::string("Talvoro ") + talvoroVersion +
                       "\n\n歌声の録音から歌声合成用の楽譜を作ります。\n\nTalvoro 開発者",
                   "Talvoro について", Buttons::ok, Owner::mainWindow);
}

}  // namespace talvoro::ui
