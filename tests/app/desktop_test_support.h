// What the desktop tests share: a started program with its own profile, a
// watcher that answers modal boxes and dialogs, screenshots, drops.
#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QMessageBox>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/viewer_app.h"
#include "platform/file_chooser.h"
#include "view/cube_view.h"

namespace krovane::test {

// A message box that was shown, as the user saw it.
struct SeenBox {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool splashWasShown = false;  // a splash window existed while the box was up
};

// Answers every modal widget that opens: each new one goes to the next
// queued handler; without one, message boxes are recorded and confirmed and
// other dialogs rejected. Handlers must not open a modal loop themselves
// (use Later() for clicks that do). A modal widget still open after ten
// seconds (a handler that failed half-way) is closed, and the test fails.
class ModalWatcher : public QObject {
 public:
  using Handler = std::function<void(QWidget*)>;
  ModalWatcher();
  void Expect(Handler handler) { handlers_.push_back(std::move(handler)); }
  std::vector<SeenBox> boxes;
  int handlersLeft() const { return static_cast<int>(handlers_.size()); }

 private:
  void Poll();
  bool eventFilter(QObject* watched, QEvent* event) override;
  QTimer timer_;
  QWidget* last_ = nullptr;
  QElapsedTimer lastSince_;
  std::deque<Handler> handlers_;
};

// Runs fn from the event loop, after the current handler has returned.
void Later(std::function<void()> fn);

// Runs then() once ready() holds, checking from the event loop, so that a
// modal loop that is ending can return in between (waiting inside a handler
// would keep it on the stack). Fails the test after timeoutMs.
void When(std::function<bool()> ready, std::function<void()> then, int timeoutMs = 10000);

// Presses keys through the X server as a user would (xdotool's key names,
// e.g. "ctrl+s"), so that they take Qt's whole path, shortcuts included.
// False when xdotool is not installed.
bool PressKeys(const char* keys);
// Clicks the left button through the X server at the centre of a widget's
// rectangle (in the widget's coordinates), as a user would.
bool ClickAt(QWidget* widget, const QRect& rect);

// Answers the frame's file chooser with queued paths (an empty one cancels;
// none left cancels too) and keeps what it was asked.
class ScriptedChooser : public FileChooser {
 public:
  std::string Choose(const FileChoice& choice) override {
    asked.push_back(choice);
    if (answers.empty()) return {};
    std::string answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
  std::deque<std::string> answers;
  std::vector<FileChoice> asked;
};

// The program as the user starts it, with a profile in a fresh folder.
class Program {
 public:
  // Starts with the arguments after the program's name; keepSplash leaves the
  // splash screen up (it is closed otherwise, so screenshots see the frame);
  // profileText, when given, is the profile's content at start; readAhead,
  // when given, is the command-line object read ahead, as the program's
  // start does it (CViewerApp::SetStartupReading).
  explicit Program(const std::vector<std::string>& arguments, bool keepSplash = false,
                   const char* profileText = nullptr,
                   std::future<PreparedObject>* readAhead = nullptr);
  ~Program();

  CViewerApp& App() { return *app_; }
  CMainFrame& Frame() { return *app_->MainFrame(); }
  CCubeView& View() { return *Frame().GetActiveView(); }
  QtGlWindow& Window() { return *Frame().ViewWindow(); }
  ModalWatcher& Watcher() { return watcher_; }
  const QString& ProfileFile() const { return profileFile_; }
  bool started() const { return started_; }

  // Waits until the frame is on the screen and the view has shown a frame.
  bool WaitShown();
  // Gives the view's window the keyboard focus (for keys sent through X).
  bool Focus();
  // Asks the view for a frame and waits until it has been swapped.
  bool Redraw();
  // The view's pixels as they are on the screen.
  QImage GrabView();
  // The whole frame (menu, toolbar, view) as it is on the screen.
  QImage GrabFrame();
  // Drops the files on the view's window (target view) or on the frame.
  void Drop(const QStringList& paths, bool onView = true);

 private:
  QTemporaryDir dir_;
  QString profileFile_;
  ModalWatcher watcher_;
  std::unique_ptr<CViewerApp> app_;
  bool started_ = false;
};

// Files and folders the tests use.
QString SamplePath();                    // samples/knot.lwo
QString DataFile(const char* relative);  // tests/data/...
// Writes bytes to a new file in dir and returns its path.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);

// Pixels of an image that are not the given background (within tolerance).
int CountNonBackground(const QImage& image, QColor background, int tolerance = 8);
// Saves the image beside the test binary for a person to look at, and
// returns the path.
QString SaveForInspection(const QImage& image, const QString& name);

}  // namespace krovane::test
