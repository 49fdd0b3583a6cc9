// krovane --render (not built yet).
#include <cstdio>

#include "app/commands.h"

namespace krovane {

int RunRenderCommand(int, char**) {
  std::fputs("krovane: --render is not available yet\n", stderr);
  return 2;
}

}  // namespace krovane
