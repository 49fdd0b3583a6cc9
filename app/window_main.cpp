// krovane-window: the desktop program, which krovane starts for its window
// form once the arguments are checked.
#include <cstdio>
#include <exception>

#include "app/commands.h"

int main(int argc, char** argv) {
  try {
    return krovane::RunDesktop(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krovane: %s\n", e.what());
    return 1;
  }
}
