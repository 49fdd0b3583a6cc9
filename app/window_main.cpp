// krovane-window: the desktop program, which krovane starts for its window
// form once the arguments are checked. Started by hand with another form's
// arguments, it points at krovane instead of taking them for a path.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (krovane::ChooseProgramForm(arguments).form != krovane::ProgramForm::kWindow) {
      std::fputs(
          "krovane-window: only opens the window; run krovane for --help, --version, "
          "--info and --render\n",
          stderr);
      return 2;
    }
    return krovane::RunDesktop(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krovane: %s\n", e.what());
    return 1;
  }
}
