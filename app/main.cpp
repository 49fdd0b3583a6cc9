// Entry point: picks the form the command line asks for and runs it. This
// program loads no toolkit: the window form starts the desktop program
// (krovane-window, beside this one) in its place, once the arguments are
// known to be good and a display is there to show the window on.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/cli_support.h"
#include "app/commands.h"
#include "platform/command_line.h"

namespace {

const char kUsage[] =
    "usage: krovane [FILE]\n"
    "       krovane --info [--normals] [--edge-angle A] FILE\n"
    "       krovane --render OUT.png [--size WxH] [--background R,G,B]\n"
    "               [--preview polygons|wireframe|points] [--flat] [--edge-angle A]\n"
    "               [--envmap] [--high-quality] [--view 1|2|3] [--turn DX,DY]\n"
    "               [--transparent] [FILE]\n"
    "       krovane --export OUT.glb|OUT.gltf [--flat] [--edge-angle A] FILE\n"
    "       krovane --thumbnail SIZE INPUT OUTPUT\n"
    "       krovane --help | --version\n"
    "A FILE that starts with '-' follows '--'; the window takes Qt's own options too.\n";

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const krovane::ProgramChoice choice = krovane::ChooseProgramForm(arguments);
    const bool readsObject = choice.form == krovane::ProgramForm::kInfo ||
                             choice.form == krovane::ProgramForm::kRender ||
                             choice.form == krovane::ProgramForm::kThumbnail ||
                             choice.form == krovane::ProgramForm::kExport;
    if (readsObject && krovane::NamesLargeFile(arguments) && krovane::AskForHugePages()) {
      std::fflush(nullptr);
      ::execv("/proc/self/exe", argv);  // on failure the form runs here, as it would have
    }
    switch (choice.form) {
      case krovane::ProgramForm::kHelp:
        std::fputs(kUsage, stdout);
        return 0;
      case krovane::ProgramForm::kVersion:
        std::puts("krovane " KROVANE_VERSION);
        return 0;
      case krovane::ProgramForm::kUsageError:
        return krovane::UsageError(choice.problem, kUsage);
      case krovane::ProgramForm::kInfo:
        return krovane::RunInfoCommand(argc - 2, argv + 2);
      case krovane::ProgramForm::kRender:
        return krovane::RunRenderCommand(argc - 2, argv + 2);
      case krovane::ProgramForm::kThumbnail:
        return krovane::RunThumbnailCommand(argc - 2, argv + 2);
      case krovane::ProgramForm::kExport:
        return krovane::RunExportCommand(argc - 2, argv + 2);
      case krovane::ProgramForm::kWindow:
        break;
    }
    const krovane::DisplayEnvironment env{std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                          std::getenv("WAYLAND_DISPLAY")};
    if (!krovane::DisplayMayOpen(arguments, env)) {
      std::fprintf(stderr, "%s\n",
                   krovane::NoDisplayMessage("neither DISPLAY nor WAYLAND_DISPLAY is set").c_str());
      return 1;
    }
    return krovane::StartWindowProgram(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krovane: %s\n", e.what());
    return 1;
  }
}
