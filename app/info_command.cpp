// krovane --info (not built yet).
#include <cstdio>

#include "app/commands.h"

namespace krovane {

int RunInfoCommand(int, char**) {
  std::fputs("krovane: --info is not available yet\n", stderr);
  return 2;
}

}  // namespace krovane
