// The main window: menu, dockable toolbar, accelerators, command routing,
// dropped files, and the view's GL window as its client.
#pragma once

#include <QtWidgets/QMainWindow>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/qt/gl_window.h"
#include "platform/qt/qt_notifier.h"

class QToolBar;

namespace krovane {

class CCubeView;
class CViewerApp;

inline constexpr char kFrameCaption[] = "Krovane for LW";
inline constexpr int kFrameSize = 320;
inline constexpr char kToolbarPicture[] = ":/krovane/toolbar.png";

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
  // Dropped files: the first is loaded as the object, then every one is
  // opened as the document. Paths are taken whole, whatever their length.
  void OnDropFiles(const std::vector<std::string>& paths) override;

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
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QMenu* createPopupMenu() override { return nullptr; }  // no toolbar menu of Qt's own

 private:
  QAction* AddCommand(QWidget* to, const char* text, Command command);
  bool RouteCommand(Command command);
  bool CreateToolBar();
  void DestroyView();

  CViewerApp& app_;
  QtNotifier windowNotices_;        // notices owned by the view window
  QtGlWindow* glWindow_ = nullptr;  // owned by viewWidget_
  QWidget* viewWidget_ = nullptr;
  std::unique_ptr<CCubeView> view_;
  QToolBar* toolBar_ = nullptr;
  std::map<Command, QAction*> actions_;
};

}  // namespace krovane
