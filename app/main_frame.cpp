// The main window.
#include "app/main_frame.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <filesystem>
#include <new>
#include <optional>

#include "app/splash_window.h"
#include "app/viewer_app.h"
#include "geometry/gltf_export.h"
#include "model/lightwave_reader.h"
#include "platform/input.h"
#include "platform/object_folder.h"
#include "platform/png_file.h"
#include "platform/qt/qt_input.h"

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

// An absolute path for the file system (as it was, when that fails).
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().native();
}

QString FromFileSystem(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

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

CMainFrame::CMainFrame(CViewerApp& app)
    : app_(app), windowNotices_(kProgramName, this), dialogChooser_(this) {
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
  view_->SetStartupReading(app_.StartupReading());
  view_->OnCreate();
  if (view_->StartupLoad() == LoadResult::kLoaded || view_->StartupLoad() == LoadResult::kRefused)
    currentObject_ = Absolute(view_->CommandLinePath());

  // Menu, accelerators and toolbar.
  QMenu* file = menuBar()->addMenu("&File");
  AddCommand(file, "&Spin\tCtrl+S", Command::kSpin);
  AddCommand(file, "&New\tCtrl+N", Command::kLoadNewObject);
  recentMenu_ = file->addMenu("Open &Recent");
  connect(recentMenu_, &QMenu::aboutToShow, this, &CMainFrame::FillRecentMenu);
  AddCommand(file, "Next &Object", Command::kNextObject);
  AddCommand(file, "Pre&vious Object", Command::kPreviousObject);
  file->addSeparator();
  AddCommand(file, "Save &Picture...", Command::kSavePicture);
  AddCommand(file, "&Export...", Command::kExport);
  file->addSeparator();
  AddCommand(file, "E&xit", Command::kExit);
  QMenu* edit = menuBar()->addMenu("&Edit");
  AddCommand(edit, "&Copy Picture", Command::kCopyPicture);
  QMenu* view = menuBar()->addMenu("&View");
  AddCommand(view, "&Toolbar", Command::kToolbar);
  AddCommand(view, "&Options", Command::kOptions);
  AddCommand(view, "&Environment map", Command::kEnvironmentMap);
  AddCommand(view, "&Full Screen", Command::kFullScreen);
  QMenu* help = menuBar()->addMenu("&Help");
  AddCommand(help, "&About Krovane...", Command::kAbout);
  for (QMenu* menu : {file, edit, view, help})
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
  for (Command c :
       {Command::kSpin, Command::kEnvironmentMap, Command::kToolbar, Command::kFullScreen})
    actions_.at(c)->setCheckable(true);
  FillRecentMenu();

  // The menu texts name Ctrl+S and Ctrl+N, so those keys send the commands
  // (the texts stay as they are: the tab part is shown, not Qt's own).
  // Ctrl+O opens an object too, as in other programs; the other items show
  // the keys Qt gives them.
  actions_.at(Command::kSpin)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  actions_.at(Command::kLoadNewObject)
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_O)});
  actions_.at(Command::kExit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  actions_.at(Command::kNextObject)->setShortcut(QKeySequence(Qt::Key_PageDown));
  actions_.at(Command::kPreviousObject)->setShortcut(QKeySequence(Qt::Key_PageUp));
  actions_.at(Command::kCopyPicture)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  actions_.at(Command::kFullScreen)->setShortcut(QKeySequence(Qt::Key_F11));
  // The accelerator table: next and previous pane, which nothing binds.
  AddCommand(this, "Next Pane", Command::kNextPane)->setShortcut(QKeySequence(Qt::Key_F6));
  AddCommand(this, "Previous Pane", Command::kPreviousPane)
      ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));

  if (!CreateToolBar()) return false;

  // Files dropped on the frame outside the view (the view's window takes
  // its own drops and hands them here).
  setAcceptDrops(true);

  // 320 x 320, centred on the primary screen, on top; or where the user
  // left it in the last run.
  if (!RestorePlacement()) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    resize(kFrameSize, kFrameSize);
    move(screen.x() + screen.width() / 2 - kFrameSize / 2,
         screen.y() + screen.height() / 2 - kFrameSize / 2);
  }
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
  // After a modal dialog the frame takes the keyboard back at once: where no
  // window manager hands it back (or hands it back late), the view's keys
  // would go nowhere until the next click.
  for (Command dialog : {Command::kLoadNewObject, Command::kOptions, Command::kAbout,
                         Command::kSavePicture, Command::kExport, Command::kFileOpen}) {
    if (command == dialog && isVisible()) activateWindow();
  }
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
    case Command::kNextObject:
      OnNextObject(1);
      return true;
    case Command::kPreviousObject:
      OnNextObject(-1);
      return true;
    case Command::kSavePicture:
      OnSavePicture();
      return true;
    case Command::kCopyPicture:
      OnCopyPicture();
      return true;
    case Command::kExport:
      OnExport();
      return true;
    case Command::kFullScreen:
      OnFullScreen();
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
  actions_.at(Command::kFullScreen)->setChecked(isFullScreen());
}

void CMainFrame::OnBarCheck() {
  if (toolBar_ != nullptr) toolBar_->setVisible(!toolBar_->isVisible());
}

void CMainFrame::OnFullScreen() {
  setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void CMainFrame::FillRecentMenu() {
  recentMenu_->clear();
  const QStringList& entries = app_.RecentFiles().Entries();
  if (entries.isEmpty()) {
    recentMenu_->addAction("(empty)")->setEnabled(false);
    return;
  }
  for (int i = 0; i < entries.size(); ++i) {
    const QString path = entries[i];
    QString text = path;
    text.replace('&', "&&");  // an ampersand of the name is no mnemonic
    QAction* item = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(text));
    connect(item, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
  }
}

LoadResult CMainFrame::LoadObject(const std::string& path, LoadEntry entry) {
  const LoadResult result = LoadObjectFile(*view_, path, entry);
  if (result == LoadResult::kLoaded || result == LoadResult::kRefused)
    currentObject_ = Absolute(path);
  return result;
}

LoadResult CMainFrame::LoadAsDocument(const std::string& path) {
  const LoadResult result = LoadObject(path, LoadEntry::kDrop);
  if (result != LoadResult::kNotOpened) app_.OpenDocumentFile(FromFileSystem(path));
  view_->Window().Invalidate();
  return result;
}

void CMainFrame::OnNextObject(int step) {
  if (!view_ || currentObject_.empty()) return;
  const std::string next = NeighbourObjectFile(currentObject_, step);
  if (!next.empty()) LoadAsDocument(next);
}

void CMainFrame::OpenRecentFile(const QString& path) {
  if (!view_) return;
  if (LoadAsDocument(QFile::encodeName(path).toStdString()) == LoadResult::kNotOpened)
    app_.RecentFiles().Remove(path);
}

QImage CMainFrame::DrawPicture() {
  if (!view_) return {};
  int width = 0, height = 0;
  const std::vector<std::uint8_t> rgba = glWindow_->DrawAndCapture(width, height);
  if (rgba.empty()) return {};
  // The window shows no alpha: the picture is opaque.
  return QImage(rgba.data(), width, height, width * 4, QImage::Format_RGBX8888)
      .convertToFormat(QImage::Format_RGB32);
}

void CMainFrame::OnSavePicture() {
  if (!view_) return;
  FileChoice choice;
  choice.mode = FileChoice::Mode::kSave;
  choice.caption = "Save Picture";
  choice.filters = ChooserFilters(kPictureFilter);
  choice.defaultSuffix = "png";
  // The object's name with .png, beside it; the program's name before any.
  choice.start = currentObject_.empty()
                     ? std::string("krovane.png")
                     : std::filesystem::path(currentObject_).replace_extension(".png").native();
  const std::string path = Chooser().Choose(choice);
  if (path.empty()) return;  // cancelled
  int width = 0, height = 0;
  const std::vector<std::uint8_t> rgba = glWindow_->DrawAndCapture(width, height);
  if (rgba.empty()) {
    windowNotices_.Show({kApplicationTitle, kNoPicture, NoticeIcon::kWarning});
    return;
  }
  const std::string error = WritePng(path, width, height, rgba);
  if (!error.empty())
    windowNotices_.Show({kApplicationTitle, "Cannot save the picture as " + path + ": " + error,
                         NoticeIcon::kWarning});
}

void CMainFrame::OnCopyPicture() {
  const QImage picture = DrawPicture();
  if (picture.isNull()) {
    windowNotices_.Show({kApplicationTitle, kNoPicture, NoticeIcon::kWarning});
    return;
  }
  QGuiApplication::clipboard()->setImage(picture);
}

void CMainFrame::OnExport() {
  if (!view_) return;
  FileChoice choice;
  choice.mode = FileChoice::Mode::kSave;
  choice.caption = "Export";
  choice.filters = ChooserFilters(kExportFilter);
  choice.defaultSuffix = "glb";
  choice.start = currentObject_.empty()
                     ? std::string("krovane.glb")
                     : std::filesystem::path(currentObject_).replace_extension(".glb").native();
  const std::string path = Chooser().Choose(choice);
  if (path.empty()) return;  // cancelled
  const std::optional<GltfFormat> format = GltfFormatForPath(path);
  if (!format) {
    windowNotices_.Show({kApplicationTitle, "Export writes .glb or .gltf files, not " + path + ".",
                         NoticeIcon::kWarning});
    return;
  }
  GltfExportOptions options;
  options.format = *format;
  options.normals = app_.Viewer().settings.smooth ? GltfNormals::kCorner : GltfNormals::kFace;
  std::string error;
  try {
    error = ExportGltf(app_.Viewer().model, path, options);
  } catch (const std::bad_alloc&) {
    error = kOutOfMemoryMessage;
  }
  if (!error.empty()) windowNotices_.Show({kApplicationTitle, error, NoticeIcon::kWarning});
}

bool CMainFrame::RestorePlacement() {
  QSettings* profile = app_.Profile();
  if (profile == nullptr) return false;
  const WindowPlacement placement = ReadWindowPlacement(*profile);
  if (placement.geometry.isEmpty() || !restoreGeometry(placement.geometry)) return false;
  // Full screen is for the moment: the next run starts in the window it
  // left (maximized stays maximized).
  setWindowState(windowState() & ~Qt::WindowFullScreen);
  if (!placement.state.isEmpty()) restoreState(placement.state);
  return true;
}

void CMainFrame::RememberPlacement() {
  if (QSettings* profile = app_.Profile())
    WriteWindowPlacement(*profile, {saveGeometry(), saveState()});
}

void CMainFrame::OnLoadNewObject() {
  CCubeView* view = GetActiveView();
  if (view == nullptr) return;
  FileChoice choice;
  choice.filters = ChooserFilters(kLoadFilter);
  const std::string path = Chooser().Choose(choice);
  if (path.empty()) return;  // cancelled
  // The command opens no document, but what it loaded is a recent file.
  if (LoadObject(path, LoadEntry::kCommand) == LoadResult::kLoaded)
    app_.RecentFiles().Add(FromFileSystem(Absolute(path)));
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
    LoadObject(paths.front(), LoadEntry::kDrop);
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
  // the view (timer, context) and the splash, if it is still up; the
  // window's place is kept for the next run.
  if (view_) RememberPlacement();
  CSplashWindow::CloseSplash();
  DestroyView();
  event->accept();
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
  if (IsSystemKey(event->key(), event->modifiers())) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  OnKeyDown(ViewKeyFromQt(event->key(), event->modifiers()));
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
