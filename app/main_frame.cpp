// The main window.
#include "app/main_frame.h"

#include <QtCore/QFile>
#include <QtGui/QCloseEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

#include "app/splash_window.h"
#include "app/viewer_app.h"
#include "platform/input.h"
#include "view/cube_view.h"
#include "view/load_object.h"

namespace krovane {

namespace {

struct CommandText {
  Command command;
  const char* text;
};

// Status prompt and tooltip of each command, split at "\n".
constexpr CommandText kCommandStrings[] = {
    {Command::kSpin, "Play 3-D cube\nToggle Spin"},
    {Command::kLoadNewObject, "Load New Object \n Load Object"},
    {Command::kOptions, "Change rendering options\n Options"},
    {Command::kEnvironmentMap, "Environment map object\n Environment mapping"},
    {Command::kAbout, "Display program information, version number and copyright\nAbout"},
    {Command::kExit, "Quit the application; prompts to save documents\nExit"},
    {Command::kToolbar, "Show or hide the toolbar\nToggle ToolBar"},
};

// The toolbar's buttons, in order; the n-th takes the n-th picture.
constexpr Command kToolbarButtons[] = {Command::kSpin, Command::kLoadNewObject, Command::kOptions,
                                       Command::kAbout, Command::kEnvironmentMap};
constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;

}  // namespace

const char* CommandString(Command command) {
  for (const CommandText& c : kCommandStrings)
    if (c.command == command) return c.text;
  return "";
}

QString CommandTooltip(Command command) {
  const QString text = CommandString(command);
  const qsizetype newline = text.indexOf('\n');
  return newline < 0 ? QString() : text.mid(newline + 1);
}

CMainFrame::CMainFrame(CViewerApp& app) : app_(app), windowNotices_(kProgramName, this) {
  setWindowTitle(kFrameCaption);  // fixed: the document's title is never added
}

CMainFrame::~CMainFrame() {
  DestroyView();
}

bool CMainFrame::OnCreate() {
  // The view, as the frame's client. Its creation sets up OpenGL and the
  // scene and loads the command-line object, before anything else exists.
  glWindow_ = new QtGlWindow(windowNotices_);
  viewWidget_ = QWidget::createWindowContainer(glWindow_, this);
  viewWidget_->setFocusPolicy(Qt::StrongFocus);
  viewWidget_->setMinimumSize(1, 1);
  setCentralWidget(viewWidget_);
  view_ = std::make_unique<CCubeView>(*glWindow_, app_.Viewer(), app_.Notices(),
                                      app_.CommandLinePath());
  glWindow_->SetClient(this);
  view_->OnCreate();

  // Menu, accelerators and toolbar.
  QMenu* file = menuBar()->addMenu("&File");
  AddCommand(file, "&Spin\tCtrl+S", Command::kSpin);
  AddCommand(file, "&New\tCtrl+N", Command::kLoadNewObject);
  file->addSeparator();
  AddCommand(file, "E&xit", Command::kExit);
  QMenu* view = menuBar()->addMenu("&View");
  AddCommand(view, "&Toolbar", Command::kToolbar);
  AddCommand(view, "&Options", Command::kOptions);
  AddCommand(view, "&Environment map", Command::kEnvironmentMap);
  QMenu* help = menuBar()->addMenu("&Help");
  AddCommand(help, "&About Krovane...", Command::kAbout);
  for (QMenu* menu : {file, view, help})
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
  for (Command c : {Command::kSpin, Command::kEnvironmentMap, Command::kToolbar})
    actions_.at(c)->setCheckable(true);

  // The menu texts name Ctrl+S and Ctrl+N, so those keys send the commands
  // (the texts stay as they are: the tab part is shown, not Qt's own).
  actions_.at(Command::kSpin)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  actions_.at(Command::kLoadNewObject)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  // The accelerator table: next and previous pane, which nothing binds.
  AddCommand(this, "Next Pane", Command::kNextPane)->setShortcut(QKeySequence(Qt::Key_F6));
  AddCommand(this, "Previous Pane", Command::kPreviousPane)
      ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));

  if (!CreateToolBar()) return false;

  // Files dropped on the frame outside the view (the view's window takes
  // its own drops and hands them here).
  setAcceptDrops(true);

  // 320 x 320, centred on the primary screen, on top.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  resize(kFrameSize, kFrameSize);
  move(screen.x() + screen.width() / 2 - kFrameSize / 2,
       screen.y() + screen.height() / 2 - kFrameSize / 2);
  raise();

  // The splash screen, owned by the frame.
  CSplashWindow::OpenSplash(this);
  viewWidget_->setFocus();
  UpdateCommandUI();
  return true;
}

QAction* CMainFrame::AddCommand(QWidget* to, const char* text, Command command) {
  auto* action = new QAction(text, this);
  action->setToolTip(CommandTooltip(command));
  action->setIconVisibleInMenu(false);  // the pictures belong to the toolbar only
  connect(action, &QAction::triggered, this, [this, command] { OnCmdMsg(command); });
  to->addAction(action);
  actions_.emplace(command, action);
  return action;
}

bool CMainFrame::CreateToolBar() {
  const QPixmap strip(kToolbarPicture);
  const int count = static_cast<int>(std::size(kToolbarButtons));
  if (strip.isNull() || strip.width() < count * kToolbarImageWidth ||
      strip.height() < kToolbarImageHeight)
    return false;
  toolBar_ = new QToolBar("Toolbar", this);
  toolBar_->setObjectName("toolbar");
  toolBar_->setIconSize(QSize(kToolbarImageWidth, kToolbarImageHeight));
  toolBar_->setMovable(true);
  toolBar_->setFloatable(true);
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  for (int i = 0; i < count; ++i) {
    QAction* action = actions_.at(kToolbarButtons[i]);
    action->setIcon(
        QIcon(strip.copy(i * kToolbarImageWidth, 0, kToolbarImageWidth, kToolbarImageHeight)));
    toolBar_->addAction(action);
  }
  addToolBar(Qt::TopToolBarArea, toolBar_);
  connect(toolBar_, &QToolBar::visibilityChanged, this, &CMainFrame::UpdateCommandUI);
  return true;
}

QAction* CMainFrame::Action(Command command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

bool CMainFrame::OnCmdMsg(Command command) {
  const bool handled = RouteCommand(command);
  UpdateCommandUI();  // the check marks follow at once, as the framework's idle update does
  return handled;
}

bool CMainFrame::RouteCommand(Command command) {
  // The view's bindings.
  if (view_ && command == Command::kSpin) {
    view_->OnSpin();
    return true;
  }
  if (view_ && command == Command::kEnvironmentMap) {
    view_->OnEnvironmentMap();
    return true;
  }
  if (app_.Document().OnCmdMsg(command)) return true;
  // The frame's.
  switch (command) {
    case Command::kLoadNewObject:
      OnLoadNewObject();
      return true;
    case Command::kOptions:
      OnOptions();
      return true;
    case Command::kToolbar:
      OnBarCheck();
      return true;
    default:
      return app_.OnCmdMsg(command);
  }
}

void CMainFrame::UpdateCommandUI() {
  if (actions_.empty()) return;
  actions_.at(Command::kSpin)->setChecked(view_ && view_->OnUpdateSpin());
  actions_.at(Command::kEnvironmentMap)->setChecked(view_ && view_->OnUpdateEnvironmentMap());
  actions_.at(Command::kToolbar)->setChecked(toolBar_ != nullptr && toolBar_->isVisible());
}

void CMainFrame::OnBarCheck() {
  if (toolBar_ != nullptr) toolBar_->setVisible(!toolBar_->isVisible());
}

void CMainFrame::OnLoadNewObject() {
  CCubeView* view = GetActiveView();
  if (view == nullptr) return;
  QFileDialog dialog(this);
  dialog.setFileMode(QFileDialog::ExistingFile);  // only a file that exists
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(FileDialogFilters(kLoadFilter));
  QString path;
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    path = dialog.selectedFiles().first();
  if (path.isEmpty()) return;  // cancelled
  LoadObjectFile(*view, QFile::encodeName(path).toStdString(), LoadEntry::kCommand);
  // Where the window system does not repaint what the chooser covered (a
  // compositing desktop), the new object would wait for the next event.
  view->Window().Invalidate();
}

void CMainFrame::OnOptions() {
  CCubeView* view = GetActiveView();
  if (view == nullptr) return;
  RenderSettings& settings = app_.Viewer().settings;
  const float edgeAngle = settings.edgeAngle;
  const bool smooth = settings.smooth;
  const bool highQuality = settings.highQuality;

  app_.Options().DoModal(this);

  if (settings.highQuality != highQuality) view->State().rebuildPending = true;
  if (settings.edgeAngle != edgeAngle) {
    RebuildObject(*view, SmoothingThreshold(settings.edgeAngle));
  } else if (settings.smooth != smooth) {
    view->CompileModelList();
  }
  // The frame asks for no repaint of its own on the original platform, which
  // repaints what the dialog covered; a compositing window system does not,
  // so the view asks for one frame here.
  view->Window().Invalidate();
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& paths) {
  CCubeView* view = GetActiveView();
  if (view != nullptr && !paths.empty() && !paths.front().empty())
    LoadObjectFile(*view, paths.front(), LoadEntry::kDrop);
  // The framework's own drop handling: activate the frame and open every
  // file, the first included, as the document.
  activateWindow();
  for (const std::string& path : paths) {
    if (!path.empty()) app_.OpenDocumentFile(QFile::decodeName(QByteArray::fromStdString(path)));
  }
  // A drop uncovers nothing, so nothing would show the new object until the
  // next event; the view asks for one frame.
  if (view != nullptr) view->Window().Invalidate();
}

void CMainFrame::DestroyView() {
  if (glWindow_ != nullptr) glWindow_->SetClient(nullptr);
  if (view_) {
    view_->OnDestroy();
    view_.reset();
  }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The document is never modified: nothing to ask. Closing the frame ends
  // the view (timer, context) and the splash, if it is still up.
  CSplashWindow::CloseSplash();
  DestroyView();
  event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedFiles(event->mimeData());
  if (paths.empty()) return;
  event->acceptProposedAction();
  OnDropFiles(paths);
}

void CMainFrame::OnDraw() {
  if (view_) view_->OnDraw();
}

void CMainFrame::OnSize(int cx, int cy) {
  if (view_) view_->OnSize(cx, cy);
}

void CMainFrame::OnLButtonDown(PointerState held, int x, int y) {
  if (view_) view_->OnLButtonDown(held, x, y);
}

void CMainFrame::OnRButtonDown(PointerState held, int x, int y) {
  if (view_) view_->OnRButtonDown(held, x, y);
}

void CMainFrame::OnMouseMove(PointerState held, int x, int y) {
  if (view_) view_->OnMouseMove(held, x, y);
}

void CMainFrame::OnKeyDown(ViewKey key) {
  if (view_) view_->OnKeyDown(key);
}

void CMainFrame::OnTimer(int id) {
  if (view_) view_->OnTimer(id);
}

}  // namespace krovane
