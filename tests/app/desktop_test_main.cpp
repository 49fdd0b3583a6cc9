// Runs one class of desktop tests, named by the first argument.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstring>

#include "app/desktop_resources.h"
#include "tests/app/desktop_test_registry.h"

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
    return QTest::qExec(tests.get(), argc - 1, argv + 1);
  }
  std::fprintf(stderr, "desktop_tests: no test class %s\n", argv[1]);
  return 2;
}
