// Runs one class of desktop tests, named by the first argument.
#include <dlfcn.h>
#include <link.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/desktop_resources.h"
#include "tests/app/desktop_test_registry.h"

namespace {

// Mesa's GL driver keeps memory until the process ends, which lsan.supp
// silences by library name; but the driver is unloaded when Qt closes its
// display, and the leak report then cannot name it. Keeping the graphics
// libraries loaded lets the suppressions apply (and leaks of our own still
// show).
void KeepGraphicsLibrariesLoaded() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        for (const char* part : {"dri", "gallium", "mesa", "GLX", "LLVM", "glapi"})
          if (name.find(part) != std::string::npos) {
            static_cast<std::vector<std::string>*>(data)->push_back(name);
            break;
          }
        return 0;
      },
      &names);
  for (const std::string& name : names)
    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Krovane");
  InitDesktopResources();
  if (argc < 2) {
    std::fputs("usage: desktop_tests CLASS [Qt Test options]\n", stderr);
    return 2;
  }
  for (const auto& entry : krovane::test::TestClasses()) {
    if (std::strcmp(entry.name, argv[1]) != 0) continue;
    std::unique_ptr<QObject> tests = entry.make();
    argv[1] = argv[0];  // Qt Test takes the rest as its own options
    const int status = QTest::qExec(tests.get(), argc - 1, argv + 1);
    KeepGraphicsLibrariesLoaded();
    return status;
  }
  std::fprintf(stderr, "desktop_tests: no test class %s\n", argv[1]);
  return 2;
}
