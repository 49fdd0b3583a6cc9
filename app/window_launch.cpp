// Starting the desktop program from krovane: krovane-window in the same
// directory, exec'd in place of this process, so the toolkit's libraries are
// loaded only by the form that needs them.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/commands.h"

namespace krovane {

namespace {

constexpr char kWindowProgram[] = "krovane-window";

// krovane-window beside the running executable; the plain name (looked up
// in PATH) when the executable cannot be named.
std::string WindowProgramPath() {
  std::string exe(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) return kWindowProgram;
  exe.resize(static_cast<std::size_t>(n));
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return kWindowProgram;
  return exe.substr(0, slash + 1) + kWindowProgram;
}

}  // namespace

int StartWindowProgram(int, char** argv) {
  const std::string path = WindowProgramPath();
  // argv[0] stays the name the user called, so the window's class (which X
  // takes from it) stays "krovane".
  std::fflush(nullptr);
  ::execvp(path.c_str(), argv);
  std::fprintf(stderr, "krovane: cannot start the window program %s: %s\n", path.c_str(),
               std::strerror(errno));
  return 1;
}

}  // namespace krovane
