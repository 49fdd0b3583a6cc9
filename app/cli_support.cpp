// Helpers the command-line forms share.
#include "app/cli_support.h"

#include <cstdio>

namespace krovane {

int UsageError(const std::string& problem, const char* usage) {
  std::fprintf(stderr, "krovane: %s\n%s", problem.c_str(), usage);
  return 2;
}

}  // namespace krovane
