#include "ui/document_session.h"

namespace talvoro::ui {

DocumentSession::DocumentSession(TextRenderer& textRenderer, SnapshotRestorer restore)
    : textRenderer_(textRenderer), view_(textRenderer), history_(std::move(restore)) {}

DocumentSession::~DocumentSession() { release(); }

void DocumentSession::adopt(std::unique_ptr<VoiceProject> document, view::ViewState view,
                            std::string path, bool clean) {
  release();
  document_ = std::move(document);
  view_ = std::move(view);
  path_ = std::move(path);
  history_.reset(clean);
}

void DocumentSession::close() {
  release();
  path_.clear();
  history_.reset(true);
}

void DocumentSession::release() {
  if (!document_) return;
  document_->destroy();
  document_.reset();
  view_ = view::ViewState(textRenderer_);
}

std::string DocumentSession::title() const {
  if (!document_) return "Talvoro";
  return "Talvoro [" + (path_.empty() ? document_->recording().path() : path_) + "]";
}

}  // namespace talvoro::ui
