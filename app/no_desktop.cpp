// Stand-in for the desktop program in builds without Qt.
#include <cstdio>

#include "app/commands.h"

namespace krovane {

int StartWindowProgram(int, char**) {
  std::fputs("krovane: this build has no desktop program; use --info or --render\n", stderr);
  return 2;
}

}  // namespace krovane
