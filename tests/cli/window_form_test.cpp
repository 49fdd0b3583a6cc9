// krovane's own options and its window form, run as processes without a
// display: help, version and usage errors never reach the toolkit, the
// window form says in one line that there is no display, and the
// command-line forms load no Qt library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_krovane.h"
#include "tests/support/test_paths.h"

namespace krovane::test {
namespace {

// No display of any kind, whatever the environment the tests run in.
const EnvironmentChanges kNoDisplay = {{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {}};

std::string Joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += "[" + a + "]";
  return text;
}

int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

bool HasWindowProgram() {
  return std::filesystem::exists(BinaryPath("app/krovane-window"));
}

class WindowForm : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = BinaryPath("tests/cli/window_" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  ProgramResult Run(const std::vector<std::string>& args,
                    const EnvironmentChanges& changes = kNoDisplay) {
    return RunKrovane(args, dir_, changes);
  }

  std::string dir_;
};

TEST_F(WindowForm, HelpAndVersion) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"--help"}, {"knot.lwo", "--help"}, {"--bogus", "-h"}}) {
    SCOPED_TRACE(Joined(args));
    const ProgramResult r = Run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: krovane [FILE]\n", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const ProgramResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "krovane " KROVANE_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST_F(WindowForm, UnknownOptionsAreUsageErrors) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"},
                                               {"-x", "knot.lwo"},
                                               {"knot.lwo", "--render", "out.png"},
                                               {"--Embedding"}}) {
    SCOPED_TRACE(Joined(args));
    const ProgramResult r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("krovane: unknown option '", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("usage: krovane [FILE]\n"), std::string::npos) << r.err;
  }
}

// Everything the window form takes, with no display: one line that says so
// and points at --render, status 1 (not Qt's abort).
TEST_F(WindowForm, NoDisplaySaysSoInOneLine) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"knot.lwo"},
                                               {"my", "knot.lwo"},
                                               {"-Embedding", "knot.lwo"},
                                               {"-style", "fusion", "knot.lwo"},
                                               {"--first-frame"},
                                               {"--", "-odd.lwo"},
                                               {"-platform", "xcb"}}) {
    SCOPED_TRACE(Joined(args));
    const ProgramResult r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("krovane: cannot open the window: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--render"), std::string::npos) << r.err;
  }
}

// A display that is named but not there: Qt cannot connect, and its abort
// becomes the same one line.
TEST_F(WindowForm, UnreachableDisplaySaysSoInOneLine) {
  if (!HasWindowProgram()) GTEST_SKIP() << "this build has no desktop program";
  const char* display = ":9876";
  if (std::filesystem::exists("/tmp/.X11-unix/X9876"))
    GTEST_SKIP() << "an X server listens on " << display;
  const ProgramResult r = Run(
      {"knot.lwo"}, {{"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {std::string("DISPLAY=") + display}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_EQ(r.err.rfind("krovane: cannot open the window: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(display), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--render"), std::string::npos) << r.err;
}

// The dynamic linker's own account (LD_DEBUG=libs) of what each form loads:
// the command-line forms no Qt library, the window form Qt.
TEST_F(WindowForm, OnlyTheWindowFormLoadsQt) {
  const EnvironmentChanges debug = {{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                                    {"LD_DEBUG=libs"}};
  const std::string out = dir_ + "/out.png";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--render", out, "--size", "8x8"},
        {"--info", SourcePath("samples/knot.lwo")},
        {"--version"},
        {"--bogus"},
        {"knot.lwo"}}) {
    SCOPED_TRACE(Joined(args));
    const ProgramResult r = Run(args, debug);
    EXPECT_NE(r.err.find("find library="), std::string::npos) << "LD_DEBUG gave no account";
    EXPECT_EQ(r.err.find("libQt6"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::exists(out));

  if (!HasWindowProgram()) GTEST_SKIP() << "this build has no desktop program";
  EnvironmentChanges window = debug;
  window.set.push_back("DISPLAY=:9876");
  const ProgramResult r = Run({"knot.lwo"}, window);
  EXPECT_NE(r.err.find("libQt6"), std::string::npos);
}

}  // namespace
}  // namespace krovane::test
