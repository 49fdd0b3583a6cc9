// The desktop program: krovane [FILE].
#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/desktop_resources.h"
#include "app/main_frame.h"
#include "app/viewer_app.h"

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

}  // namespace

int RunDesktop(int argc, char** argv) {
  QApplication qapp(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName(kProgramName);
  InitDesktopResources();
  QIcon icon;
  icon.addFile(":/krovane/krovane-16.png");
  icon.addFile(":/krovane/krovane-32.png");
  QApplication::setWindowIcon(icon);

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  CViewerApp app(ProfilePath());
  if (!app.InitInstance(arguments)) return 1;
  if (HasOption(arguments, kFirstFrameOption)) ReportFirstFrame(*app.MainFrame()->ViewWindow());
  const int status = qapp.exec();
  app.ExitInstance();
  return status;
}

}  // namespace krovane
