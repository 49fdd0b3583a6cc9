// The desktop program: krovane [FILE].
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "app/desktop_resources.h"
#include "app/main_frame.h"
#include "app/viewer_app.h"
#include "platform/command_line.h"
#include "view/load_object.h"
#include "view/render_settings.h"

namespace krovane {

namespace {

// The resident memory of this process in kB (VmRSS), or -1.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// --first-frame: prints the monotonic clock at the first frame on the screen
// and the memory held then, and ends the program (for timing the start-up).
void ReportFirstFrame(QtGlWindow& window) {
  window.SetSwapHook([](int swapCount) {
    if (swapCount != 1) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first-frame monotonic_ns=%lld vmrss_kb=%ld\n",
                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                ResidentKilobytes());
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  });
}

// While the application object is being made, Qt's messages are held back:
// when its platform cannot reach a display Qt ends the process (qFatal),
// after warnings of its own, and the user gets one line of ours instead.
// Otherwise the held messages are passed on as they came.
class ToolkitStartGuard {
 public:
  ToolkitStartGuard() { previous_ = qInstallMessageHandler(&ToolkitStartGuard::Hold); }
  ~ToolkitStartGuard() {
    qInstallMessageHandler(previous_);
    for (const Held& m : held_) {
      const QMessageLogContext context(m.file, m.line, m.function, m.category);
      if (previous_ != nullptr) {
        previous_(m.type, context, m.text);
      } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(m.type, context, m.text)));
      }
    }
    held_.clear();
  }
  ToolkitStartGuard(const ToolkitStartGuard&) = delete;
  ToolkitStartGuard& operator=(const ToolkitStartGuard&) = delete;

 private:
  struct Held {
    QtMsgType type;
    const char* file;  // the context's strings are literals: kept as pointers
    int line;
    const char* function;
    const char* category;
    QString text;
  };

  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
      held_.push_back({type, context.file, context.line, context.function, context.category, text});
      return;
    }
    // The platform plugin's own words say best what failed ("could not
    // connect to display :5"); Qt's closing message is the fallback.
    QString why = text.section('\n', 0, 0);
    for (const Held& m : held_) {
      if (m.category != nullptr && std::string_view(m.category).rfind("qt.qpa", 0) == 0) {
        why = m.text.section('\n', 0, 0);
        break;
      }
    }
    std::fprintf(stderr, "%s\n", NoDisplayMessage(why.toStdString()).c_str());
    std::fflush(stderr);
    std::_Exit(1);  // Qt would abort; nothing of ours needs to be torn down yet
  }

  static inline QtMessageHandler previous_ = nullptr;
  static inline std::vector<Held> held_;
};

}  // namespace

int RunDesktop(int argc, char** argv) {
  // The object named on the command line is read and smoothed on a second
  // thread while Qt starts and the window is built; the view adopts it at
  // its set-up. Qt's own options are still among the arguments here: when
  // taking them out changes the path, the early reading goes unused.
  const std::string earlyPath = CommandLinePath(std::vector<std::string>(argv + 1, argv + argc));
  std::future<PreparedObject> early;
  if (!earlyPath.empty()) {
    early = std::async(std::launch::async, ReadObjectFile, earlyPath, kStartupThreshold);
  }

  std::optional<ToolkitStartGuard> guard(std::in_place);
  QApplication qapp(argc, argv);  // takes Qt's own options out of argv
  guard.reset();
  QApplication::setApplicationName(kProgramName);
  InitDesktopResources();
  QIcon icon;
  icon.addFile(":/krovane/krovane-16.png");
  icon.addFile(":/krovane/krovane-32.png");
  QApplication::setWindowIcon(icon);

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  CViewerApp app(ProfilePath());
  if (early.valid() && CommandLinePath(arguments) == earlyPath) app.SetStartupReading(&early);
  if (!app.InitInstance(arguments)) return 1;
  if (HasOption(arguments, kFirstFrameOption)) ReportFirstFrame(*app.MainFrame()->ViewWindow());
  const int status = qapp.exec();
  app.ExitInstance();
  return status;
}

}  // namespace krovane
