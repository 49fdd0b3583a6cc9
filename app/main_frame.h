// The main window: menu, dockable toolbar, accelerators, command routing,
// dropped files, and the view's GL window as its client.
#pragma once

#include <QtWidgets/QMainWindow>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_chooser.h"
#include "platform/input.h"
#include "platform/qt/gl_window.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/qt_notifier.h"
#include "view/cube_view.h"
#include "view/load_object.h"

class QToolBar;

namespace krovane {

class CViewerApp;

inline constexpr char kFrameCaption[] = "Krovane for LW";
inline constexpr int kFrameSize = 320;
inline constexpr char kToolbarPicture[] = ":/krovane/toolbar.png";
inline constexpr char kPictureFilter[] = "PNG Picture (*.png)|*.png";
inline constexpr char kExportFilter[] = "glTF Binary (*.glb)|*.glb|glTF (*.gltf)|*.gltf";
inline constexpr char kNoPicture[] = "There is no picture to save: the view could not draw one.";

// The status-and-tooltip string of a command ("prompt\ntooltip"); empty for
// commands without one.
const char* CommandString(Command command);
// The tooltip part of a command string (after "\n"), kept as it stands.
QString CommandTooltip(Command command);

class CMainFrame : public QMainWindow, public GlWindowClient {
 public:
  explicit CMainFrame(CViewerApp& app);
  ~CMainFrame() override;

  // Frame creation: the view (and with it the scene set-up and the start-up
  // load), the toolbar, drops, size and position, the splash screen. Returns
  // false when the toolbar cannot be built.
  bool OnCreate();

  // Offers the command to the view, the document, the frame and the
  // application, in this order; false when none binds it.
  bool OnCmdMsg(Command command);
  // Check marks of Spin, Environment map and Toolbar from their state.
  void UpdateCommandUI();

  void OnLoadNewObject();
  void OnOptions();
  void OnBarCheck();
  void OnFullScreen();
  // Dropped files: the first is loaded as the object, then every one is
  // opened as the document. Paths are taken whole, whatever their length.
  void OnDropFiles(const std::vector<std::string>& paths) override;
  // The object after (step > 0) or before (step < 0) the current one in its
  // folder, loaded as a drop is; nothing while no object was opened.
  void OnNextObject(int step);
  // Loads a file of the recent-file list as a drop is. A file that cannot be
  // opened any more leaves the list after its notice.
  void OpenRecentFile(const QString& path);
  // Save Picture: the view as drawn now, written as PNG where the user says.
  void OnSavePicture();
  // Copy Picture: the same picture on the clipboard.
  void OnCopyPicture();
  // Export: the object as glTF 2.0 (.glb or .gltf by the name's extension),
  // with the normals the view shades with (corner normals when smooth, face
  // normals when flat).
  void OnExport();
  // The current picture of the view, drawn at once at the window's size
  // (drawing turns a turning object by its step, as every frame does); a
  // null image when the view cannot draw.
  QImage DrawPicture();

  // The file chooser of the frame's commands (Load New Object, Save
  // Picture, Export, the framework's Open); a test may put its own in
  // place (null restores the dialog's).
  FileChooser& Chooser() { return chooser_ != nullptr ? *chooser_ : dialogChooser_; }
  void SetFileChooser(FileChooser* chooser) { chooser_ = chooser; }

  // The path of the object shown (or last refused), absolute; empty before
  // the first file was opened. Folder walks start from it.
  const std::string& CurrentObjectPath() const { return currentObject_; }
  QMenu* RecentMenu() const { return recentMenu_; }

  CCubeView* GetActiveView() const { return view_.get(); }
  QtGlWindow* ViewWindow() const { return glWindow_; }
  QWidget* ViewWidget() const { return viewWidget_; }
  QToolBar* ToolBar() const { return toolBar_; }
  // The menu or accelerator action that sends the command (the menu's for
  // commands that have both).
  QAction* Action(Command command) const;

  // GlWindowClient: the view's window events.
  void OnDraw() override;
  void OnSize(int cx, int cy) override;
  void OnLButtonDown(PointerState held, int x, int y) override;
  void OnRButtonDown(PointerState held, int x, int y) override;
  void OnMouseMove(PointerState held, int x, int y) override;
  void OnKeyDown(ViewKey key) override;
  void OnTimer(int id) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Keys that reach the frame (the view's window does not have the focus,
  // as after the menu, a toolbar button or a dialog) are the view's keys.
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QMenu* createPopupMenu() override { return nullptr; }  // no toolbar menu of Qt's own

 private:
  QAction* AddCommand(QWidget* to, const char* text, Command command);
  bool RouteCommand(Command command);
  bool CreateToolBar();
  void DestroyView();
  void FillRecentMenu();
  // The load sequence for the frame's entry points; remembers the path of a
  // file that was opened as the current object.
  LoadResult LoadObject(const std::string& path, LoadEntry entry);
  // Loads as a drop does and, when the file could be opened, opens it as
  // the document (which puts it on the recent-file list).
  LoadResult LoadAsDocument(const std::string& path);
  // Puts the size, position and toolbar of the last run back; false when the
  // profile keeps none.
  bool RestorePlacement();
  void RememberPlacement();

  CViewerApp& app_;
  QtNotifier windowNotices_;        // notices owned by the view window
  QtGlWindow* glWindow_ = nullptr;  // owned by viewWidget_
  QWidget* viewWidget_ = nullptr;
  std::unique_ptr<CCubeView> view_;
  QToolBar* toolBar_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  std::map<Command, QAction*> actions_;
  QtFileChooser dialogChooser_;
  FileChooser* chooser_ = nullptr;
  std::string currentObject_;
};

}  // namespace krovane
