#include "ui/editor_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "playback/sdl_sound_device.h"
#include "qtsupport/qt_text_renderer.h"
#include "ui/fitting_line_edit.h"
#include "ui/main_menu.h"
#include "ui/shared_font.h"
#include "ui/tempo_dialog.h"
#include "ui/window_texts.h"
#include "view/view_drawing.h"
#include "view/view_layout.h"

// The window's icon is a resource of this static library; the linker takes a
// library's resource data into the program only when something refers to it.
static void initWindowResources() { Q_INIT_RESOURCE(talvoro); }

namespace talvoro::ui {

namespace {

enum class ControlKind { pushButton, scrollBar, editBox, checkButton };

struct ControlDefinition {
  int id;
  ControlKind kind;
  std::optional<WindowText> caption;  // buttons only
  int x;
  int y;
  int width;
  int height;
};

// The child controls in creation order.
constexpr ControlDefinition controlDefinitions[] = {
    {controlId::scrollBar, ControlKind::scrollBar, std::nullopt, view::viewLeftX,
     view::waveView.bottom(), view::viewWidthPixels, view::scrollBarHeight},
    {controlId::zoomIn, ControlKind::pushButton, WindowText::zoomInButton, 170, 185, 25, 25},
    {controlId::zoomOut, ControlKind::pushButton, WindowText::zoomOutButton, 220, 185, 25, 25},
    {controlId::playBefore, ControlKind::pushButton, WindowText::playBeforeButton, 320, 185, 50,
     25},
    {controlId::playSelection, ControlKind::pushButton, WindowText::playSelectionButton, 390, 185,
     50, 25},
    {controlId::playAfter, ControlKind::pushButton, WindowText::playAfterButton, 460, 185, 50, 25},
    {controlId::stop, ControlKind::pushButton, WindowText::stopButton, 550, 185, 50, 25},
    {controlId::lyric, ControlKind::editBox, std::nullopt, 200, 272, 75, 18},
    {controlId::registerSyllable, ControlKind::pushButton, WindowText::registerButton, 320, 267, 50,
     25},
    {controlId::deleteSyllable, ControlKind::pushButton, WindowText::deleteButton, 550, 267, 50,
     25},
    {controlId::f0Ceiling, ControlKind::editBox, std::nullopt, 290, 424, 50, 18},
    {controlId::f0Floor, ControlKind::editBox, std::nullopt, 200, 424, 50, 18},
    {controlId::retrack, ControlKind::pushButton, WindowText::retrackButton, 355, 419, 50, 25},
    {controlId::unused215, ControlKind::pushButton, WindowText::playSelectionButton, 550, 419, 50,
     25},
    {controlId::follow, ControlKind::checkButton, WindowText::followCheck, 700, 185, 50, 25},
};

struct MenuShortcut {
  int id;
  QKeyCombination keys;
};

// The shortcuts Linux users expect besides the menus' mnemonics.
constexpr MenuShortcut menuShortcuts[] = {
    {menu::openProject, Qt::CTRL | Qt::Key_O},
    {menu::saveProject, Qt::CTRL | Qt::Key_S},
    {menu::exitProgram, Qt::CTRL | Qt::Key_Q},
    {menu::undo, Qt::CTRL | Qt::Key_Z},
    {menu::saveProjectAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S},
};

}  // namespace

EditorWindow::EditorWindow(const std::string& startupProjectPath)
    : EditorWindow(startupProjectPath, Options{}) {}

EditorWindow::EditorWindow(const std::string& startupProjectPath, Options options)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      language_(options.language),
      openSoundDevice_(options.openSoundDevice ? std::move(options.openSoundDevice)
                                               : SoundDeviceFactory(&openSoundDevice)),
      host_(options.language),
      workerPool_(options.analysisThreads),
      textRenderer_(std::make_unique<QtTextRenderer>()),
      session_(*textRenderer_, [this](const DocumentSnapshot& snapshot) { restoreEdit(snapshot); }),
      clientArea_(*this),
      scoreTempo_(loadTempoSetting()) {
  setWindowTitle(QStringLiteral("Talvoro"));
  initWindowResources();
  setWindowIcon(QIcon(QStringLiteral(":/talvoro/talvoro.png")));
  setCentralWidget(&clientArea_);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  host_.bindWindow(this, &clientArea_);

  createMenu();
  createControls();
  connectHistory();
  connectSession();
  createKeys();
  createStatusBar();
  updateRecentMenu();
  setAcceptDrops(true);
  connect(static_cast<QLineEdit*>(control(controlId::lyric)), &QLineEdit::returnPressed, this,
          &EditorWindow::changeLyric);
  // Enter ends the editing of a box: the keys go back to the views.
  for (const int box : {controlId::lyric, controlId::f0Floor, controlId::f0Ceiling}) {
    connect(static_cast<QLineEdit*>(control(box)), &QLineEdit::returnPressed, &clientArea_,
            [this] { clientArea_.setFocus(Qt::OtherFocusReason); });
  }
  if (!startupProjectPath.empty()) {
    openDocument({DocumentSource::Kind::project, startupProjectPath, startupProjectPath, true});
  }

  tickTimer_.setSingleShot(true);
  tickTimer_.setInterval(10);
  connect(&tickTimer_, &QTimer::timeout, this, &EditorWindow::onTimerTick);
  tickTimer_.start();
  placeOnScreen();
}

EditorWindow::~EditorWindow() {
  tickTimer_.stop();
  player_.stop();
  // The history goes with the session, after the menu its signals update.
  QObject::disconnect(&history().stack(), nullptr, this, nullptr);
}

void EditorWindow::createMenu() {
  menuItems_ = buildMainMenu(*menuBar(), language_);
  for (const auto& [id, action] : menuItems_) {
    host_.addMenuItem(id, action);
    connect(action, &QAction::triggered, this, [this, itemId = id] { onCommand(itemId); });
  }
  for (const MenuShortcut& shortcut : menuShortcuts) {
    menuItems_.at(shortcut.id)->setShortcut(QKeySequence(shortcut.keys));
  }
  menuItems_.at(menu::redo)
      ->setShortcuts(
          {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  prepareNoteDisplay();
  prepareSmfLyrics();
}

void EditorWindow::createControls() {
  const QFont font = sharedControlFont();
  for (const ControlDefinition& definition : controlDefinitions) {
    std::unique_ptr<QWidget> made;
    const QString caption =
        definition.caption ? windowText(*definition.caption, language_) : QString();
    switch (definition.kind) {
      case ControlKind::scrollBar:
        made = std::make_unique<QScrollBar>(Qt::Horizontal, &clientArea_);
        break;
      case ControlKind::editBox:
        made = std::make_unique<FittingLineEdit>(&clientArea_);
        break;
      case ControlKind::pushButton:
      case ControlKind::checkButton: {
        auto button = std::make_unique<QPushButton>(caption, &clientArea_);
        button->setCheckable(definition.kind == ControlKind::checkButton);
        button->setAutoDefault(false);
        connect(button.get(), &QPushButton::clicked, this,
                [this, id = definition.id] { onCommand(id); });
        made = std::move(button);
        break;
      }
    }
    made->setObjectName(QStringLiteral("control%1").arg(definition.id));
    if (definition.kind != ControlKind::scrollBar) made->setFont(font);
    made->setGeometry(definition.x, definition.y, definition.width, definition.height);
    made->setEnabled(false);
    made->show();
    controlsById_[definition.id] = made.get();
    host_.addControl(definition.id, made.get());
    controls_.push_back(std::move(made));
  }
  connectScrollBar();
  for (int id : menu::syllableDocumentItems) host_.enableMenuItem(id, false);
  for (int id = menu::firstDocumentItem; id <= menu::lastDocumentItem; ++id)
    host_.enableMenuItem(id, false);
}

// Centres an 800 by 600 area, raised by 20 pixels but not above the top edge. A 1920 by 1080
// screen gives x = 560 and y = 240 - 20 = 220; a height of 600 gives -20, which becomes 0.
void EditorWindow::placeOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize size = screen->size();
  const int x = (size.width() - 800) / 2;
  const int y = std::max((size.height() - 600) / 2 - 20, 0);
  move(x, y);
}

QWidget* EditorWindow::control(int id) const {
  const auto found = controlsById_.find(id);
  return found == controlsById_.end() ? nullptr : found->second;
}

QAction* EditorWindow::menuItem(int id) const {
  const auto found = menuItems_.find(id);
  return found == menuItems_.end() ? nullptr : found->second;
}

// Dereferences without a check, so it may be called only after createControls.
QScrollBar& EditorWindow::scrollBar() const {
  return *static_cast<QScrollBar*>(control(controlId::scrollBar));
}

std::vector<QWidget*> EditorWindow::controlsInCreationOrder() const {
  std::vector<QWidget*> order;
  for (const auto& made : controls_) order.push_back(made.get());
  return order;
}

// ---- the document's life ------------------------------------------------------

std::unique_ptr<VoiceProject> EditorWindow::createProject() {
  // The sound output is opened with the first document. Its failure message is
  // shown once per program run: after a failure, later documents are opened
  // without sound and without a message; they still edit and save, they only
  // cannot play.
  if (!player_.hasDevice() && !soundUnavailable_) {
    player_.useDevice(openSoundDevice_(host_));
    soundUnavailable_ = !player_.hasDevice();
  }
  auto fresh = std::make_unique<VoiceProject>();
  fresh->useWorkerPool(&workerPool_);
  return fresh;
}

view::ViewState EditorWindow::newView() {
  view::ViewState made(*textRenderer_);
  view::createSurfaces(made);
  made.setShowsNotes(showsNotes_);
  return made;
}

void EditorWindow::adoptDocument(std::unique_ptr<VoiceProject> document) {
  stopPlaying();
  view::ViewState made = newView();
  view::resetFor(made, *document);
  documentOpened(std::move(document), std::move(made), {});
}

// Walks the id ranges, both ends included, instead of controls_. A control whose id lies outside
// first to last would stay disabled as createControls left it.
void EditorWindow::enableDocumentUi() {
  for (int id = controlId::first; id <= controlId::last; ++id) host_.enableControl(id, true);
  for (int id : menu::syllableDocumentItems) host_.enableMenuItem(id, true);
  for (int id = menu::firstDocumentItem; id <= menu::lastDocumentItem; ++id)
    host_.enableMenuItem(id, true);
}

// Must cover the same ids as enableDocumentUi, or an item would stay usable with no document open.
void EditorWindow::disableDocumentUi() {
  for (int id = controlId::first; id <= controlId::last; ++id) host_.enableControl(id, false);
  for (int id : menu::syllableDocumentItems) host_.enableMenuItem(id, false);
  for (int id = menu::firstDocumentItem; id <= menu::lastDocumentItem; ++id) {
    host_.enableMenuItem(id, false);
  }
}

}  // namespace talvoro::ui
