#pragma once
// The document the window has open, with what belongs to it alone: its view
// state, its undo history and the path of its project file; and the one place
// the window's title is made from them. Without a document the session holds
// an empty view; the history lives as long as the session and starts anew for
// each document.
//
// Thread affinity: the user-interface thread only.

#include <memory>
#include <string>

#include "platform/text_renderer.h"
#include "project/voice_project.h"
#include "ui/edit_commands.h"
#include "view/view_state.h"

namespace talvoro::ui {

class DocumentSession {
 public:
  // `restore` puts an undone or redone step back into the document;
  // `textRenderer` writes the labels of the views made for each document.
  DocumentSession(TextRenderer& textRenderer, SnapshotRestorer restore);
  ~DocumentSession();
  DocumentSession(const DocumentSession&) = delete;
  DocumentSession& operator=(const DocumentSession&) = delete;

  bool isOpen() const { return document_ != nullptr; }
  VoiceProject* document() { return document_.get(); }
  const VoiceProject* document() const { return document_.get(); }
  view::ViewState& view() { return view_; }
  const view::ViewState& view() const { return view_; }
  EditHistory& history() { return history_; }
  const EditHistory& history() const { return history_; }

  // The project file the document is saved to; empty for a recording never
  // saved. A start-up file that did not load stays named here without a
  // document, so that the open dialogs start beside it.
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }
  // The document differs from its file (or has none and was edited).
  bool modified() const { return isOpen() && !history_.stack().isClean(); }

  // Takes a freshly opened document with the view made for it, saved at
  // `path`; the replaced document is closed. The history starts empty, clean
  // when the document is its file's (not for changes recovered from a crash).
  void adopt(std::unique_ptr<VoiceProject> document, view::ViewState view, std::string path,
             bool clean);
  // No document open any more: an empty view, an empty history, no path.
  void close();

  // "Talvoro" without a document, else "Talvoro [file]" with the project file
  // or, for a document not saved yet, its recording.
  std::string title() const;

 private:
  void release();

  TextRenderer& textRenderer_;
  std::unique_ptr<VoiceProject> document_;
  view::ViewState view_;
  EditHistory history_;
  std::string path_;
};

}  // namespace talvoro::ui
