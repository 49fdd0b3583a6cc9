// The application object.
#include "app/viewer_app.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

#include "app/about_box.h"
#include "app/main_frame.h"
#include "app/splash_window.h"
#include "platform/command_line.h"
#include "platform/input.h"
#include "view/cube_view.h"

namespace krovane {

QStringList FileDialogFilters(const char* filter) {
  const QStringList parts = QString(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // The description names its pattern in brackets; Qt reads the pattern
    // from there, so the bracket is replaced by the real pattern.
    const qsizetype bracket = description.lastIndexOf('(');
    if (bracket > 0 && description.endsWith(')')) description = description.left(bracket).trimmed();
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(';')) {
      const QString p = pattern.trimmed();
      if (!p.isEmpty()) patterns << (p == "*.*" ? QString("*") : p);
    }
    filters << description + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

std::vector<std::string> ChooserFilters(const char* filter) {
  std::vector<std::string> filters;
  for (const QString& f : FileDialogFilters(filter)) filters.push_back(f.toStdString());
  return filters;
}

CViewerApp::CViewerApp(QString profilePath)
    : profilePath_(std::move(profilePath)), notices_(kProgramName) {}

CViewerApp::~CViewerApp() {
  frame_.reset();
  if (splashFilter_) qApp->removeEventFilter(splashFilter_.get());
}

bool CViewerApp::InitInstance(const std::vector<std::string>& arguments) {
  // 1.-2. The splash flag is all that is taken from the parsed arguments.
  CSplashWindow::SetSplashEnabled(SplashEnabled(arguments));
  // Every event is shown to the splash screen first, which may close on it.
  splashFilter_ = std::make_unique<SplashEventFilter>();
  qApp->installEventFilter(splashFilter_.get());

  // 4. The profile's recent-file list.
  profile_ = OpenProfile(profilePath_);
  recentFiles_.ReadList(*profile_);

  // 6. The object to load at start, before the view exists.
  commandLinePath_ = krovane::CommandLinePath(arguments);

  // 7. The document with its frame and view; the frame is shown last.
  options_ = std::make_unique<COptionsDialog>(viewer_.settings);
  document_.OnNewDocument();
  frame_ = std::make_unique<CMainFrame>(*this);
  if (!frame_->OnCreate()) {
    frame_.reset();
    notices_.Show({kApplicationTitle, kFailedToCreateDocument, NoticeIcon::kWarning});
    return false;  // no main window: the program ends
  }
  frame_->show();
  return true;
}

void CViewerApp::ExitInstance() {
  if (frame_) {
    frame_->close();
    frame_.reset();
  }
  if (profile_) {
    recentFiles_.WriteList(*profile_);
    profile_->sync();
  }
}

bool CViewerApp::OnCmdMsg(Command command) {
  switch (command) {
    case Command::kAbout:
      OnAppAbout();
      return true;
    case Command::kFileNew:  // the framework's New: the one document starts afresh
      document_.OnNewDocument();
      return true;
    case Command::kFileOpen: {  // the framework's Open: a file as the document
      if (!frame_) return true;
      FileChoice choice;
      choice.filters = ChooserFilters(kOpenFilter);
      const std::string path = frame_->Chooser().Choose(choice);
      if (!path.empty()) OpenDocumentFile(QFile::decodeName(path.c_str()));
      return true;
    }
    case Command::kExit:
      if (frame_) frame_->close();
      return true;
    default:
      return false;
  }
}

void CViewerApp::OnAppAbout() {
  CAboutBox about(frame_.get());
  about.exec();
}

bool CViewerApp::OpenDocumentFile(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  if (!document_.PathName().isEmpty() && full == document_.PathName()) return true;
  if (!document_.OnOpenDocument(full)) {
    notices_.Show({kApplicationTitle, kFailedToOpenDocument, NoticeIcon::kWarning});
    return false;
  }
  document_.SetPathName(full);
  recentFiles_.Add(full);
  return true;
}

}  // namespace krovane
