// The application object: start-up, the document, the commands of the
// application and the profile.
#pragma once

#include <QtCore/QSettings>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/cube_doc.h"
#include "app/options_dialog.h"
#include "app/profile.h"
#include "platform/input.h"
#include "platform/qt/qt_notifier.h"
#include "view/load_object.h"
#include "view/viewer_state.h"

namespace krovane {

class CMainFrame;
class SplashEventFilter;

inline constexpr char kProgramName[] = "Krovane";
inline constexpr char kFailedToCreateDocument[] = "Failed to create empty document.";
// Filter of the Load New Object file chooser (description | pattern pairs).
inline constexpr char kLoadFilter[] = "LightWave3D Obj (*.lwo) | *.lwo| All Files (*.*) | *.*";
// Filter of the framework's Open.
inline constexpr char kOpenFilter[] = "All Files (*.*)|*.*";

// The one application object. Needs a QApplication.
class CViewerApp {
 public:
  // profilePath: the INI file of the recent-file list (ProfilePath() in the
  // program; tests give their own).
  explicit CViewerApp(QString profilePath);
  ~CViewerApp();
  CViewerApp(const CViewerApp&) = delete;
  CViewerApp& operator=(const CViewerApp&) = delete;

  // Start-up with the arguments after the program's name: splash flag,
  // profile, command-line path, then the document with its frame and view;
  // the frame is shown. Returns false when the frame could not be created
  // (after the framework's message); the program then ends.
  bool InitInstance(const std::vector<std::string>& arguments);
  // After the message loop: closes the frame if still open and writes the
  // recent-file list to the profile.
  void ExitInstance();

  // Commands bound to the application: About, the framework's New and Open,
  // and Exit. Returns false for other commands.
  bool OnCmdMsg(Command command);
  void OnAppAbout();

  // Opens the file as the document (the framework's open): the document
  // takes its path and name and the file enters the recent-file list. A file
  // that is already the document is left as it is. Returns false, after a
  // message, when the file cannot be opened.
  bool OpenDocumentFile(const QString& path);

  CMainFrame* MainFrame() const { return frame_.get(); }
  CCubeDoc& Document() { return document_; }
  ViewerState& Viewer() { return viewer_; }
  COptionsDialog& Options() { return *options_; }
  RecentFileList& RecentFiles() { return recentFiles_; }
  // The profile, open from InitInstance on (null before).
  QSettings* Profile() { return profile_.get(); }
  const std::string& CommandLinePath() const { return commandLinePath_; }
  // The command-line object read ahead (see CCubeView::SetStartupReading),
  // for the view to adopt; null when there is none.
  void SetStartupReading(std::future<PreparedObject>* reading) { startupReading_ = reading; }
  std::future<PreparedObject>* StartupReading() const { return startupReading_; }
  Notifier& Notices() { return notices_; }

 private:
  QString profilePath_;
  std::unique_ptr<QSettings> profile_;
  RecentFileList recentFiles_;
  std::string commandLinePath_;
  std::future<PreparedObject>* startupReading_ = nullptr;
  ViewerState viewer_;
  QtNotifier notices_;  // notices with no owner: the program's default caption
  std::unique_ptr<COptionsDialog> options_;
  CCubeDoc document_;
  std::unique_ptr<SplashEventFilter> splashFilter_;
  std::unique_ptr<CMainFrame> frame_;
};

// The Qt file-chooser filters of a filter string of description | pattern
// pairs; "*.*" becomes "*", since a Linux file name need not have a dot.
QStringList FileDialogFilters(const char* filter);
// The same as the file chooser's filter list.
std::vector<std::string> ChooserFilters(const char* filter);

}  // namespace krovane
