// The command line: the form it asks for, the object's path, the splash
// flag, and whether a window could open.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krovane {
namespace {

using Args = std::vector<std::string>;

std::string Joined(const Args& args) {
  std::string text;
  for (const std::string& a : args) text += "[" + a + "]";
  return text;
}

TEST(CommandLine, Path) {
  struct Case {
    Args arguments;
    std::string expected;
  };
  const Case cases[] = {
      {{}, ""},
      {{"knot.lwo"}, "knot.lwo"},
      {{"my knot.lwo"}, "my knot.lwo"},               // one argument with a blank
      {{"a.lwo", "b.lwo"}, "a.lwo b.lwo"},            // joined by one blank
      {{"--first-frame", "a.lwo"}, "a.lwo"},          // the program's own option
      {{"-Embedding", "a.lwo"}, "-Embedding a.lwo"},  // flags stay in the text
      {{"--unknown"}, "--unknown"},
      {{"--", "-odd.lwo"}, "-odd.lwo"},  // "--" only ends the options
      {{"--", "--first-frame"}, "--first-frame"},
      {{"a", "--", "--"}, "a --"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandLinePath(c.arguments), c.expected) << Joined(c.arguments);
}

TEST(CommandLine, SplashFlag) {
  for (const char* off : {"-Embedding", "/Embedding", "-Automation", "/Automation"})
    EXPECT_FALSE(SplashEnabled({"a.lwo", off})) << off;
  for (const char* on : {"-embedding", "Embedding", "--Embedding", "-EmbeddingX", "/", ""})
    EXPECT_TRUE(SplashEnabled({on})) << on;
  EXPECT_TRUE(SplashEnabled({}));
}

TEST(CommandLine, Form) {
  struct Case {
    Args arguments;
    ProgramForm form;
  };
  const ProgramForm kWindow = ProgramForm::kWindow, kError = ProgramForm::kUsageError;
  const Case cases[] = {
      {{}, kWindow},
      {{"knot.lwo"}, kWindow},
      {{"--info", "--bogus"}, ProgramForm::kInfo},  // --info checks its own options
      {{"--render", "out.png"}, ProgramForm::kRender},
      {{"a.lwo", "--render"}, kError},  // only as the first argument
      {{"--export", "out.glb", "knot.lwo"}, ProgramForm::kExport},
      {{"a.lwo", "--export", "out.glb"}, kError},
      {{"-h"}, ProgramForm::kHelp},
      {{"--help"}, ProgramForm::kHelp},
      {{"--bogus", "--help"}, ProgramForm::kHelp},
      {{"--version"}, ProgramForm::kVersion},
      {{"--", "--help"}, kWindow},  // a file named --help
      {{"--bogus"}, kError},
      {{"-x"}, kError},
      {{"--Embedding"}, kError},
      {{"-", "x"}, kWindow},  // a lone "-" is a path
      {{"--first-frame", "a.lwo"}, kWindow},
      {{"-Embedding", "a.lwo"}, kWindow},
      {{"-Automation"}, kWindow},
      {{"/Embedding"}, kWindow},
      {{"-style", "fusion", "a.lwo"}, kWindow},
      {{"--style", "-odd"}, kWindow},  // the option's value is not an option
      {{"-style=fusion"}, kWindow},
      {{"-platform", "offscreen"}, kWindow},
      {{"-reverse", "a.lwo"}, kWindow},
      {{"-reverse=1"}, kError},  // takes no value
      {{"-stylex"}, kError},
      {{"--", "-odd.lwo"}, kWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    const ProgramChoice choice = ChooseProgramForm(c.arguments);
    EXPECT_EQ(choice.form, c.form);
    EXPECT_EQ(choice.problem.empty(), c.form != kError) << choice.problem;
  }
  EXPECT_EQ(ChooseProgramForm({"a.lwo", "--bogus"}).problem, "unknown option '--bogus'");
}

TEST(CommandLine, DisplayMayOpen) {
  struct Case {
    Args arguments;
    DisplayEnvironment env;
    bool mayOpen;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{}, {nullptr, "", ""}, false},  // set but empty counts as unset
      {{}, {nullptr, ":0", nullptr}, true},
      {{}, {nullptr, nullptr, "wayland-0"}, true},
      {{}, {"xcb", nullptr, nullptr}, false},
      {{}, {"wayland;xcb", nullptr, nullptr}, false},
      {{}, {"xcb:nograb", ":1", nullptr}, true},
      {{}, {"offscreen", nullptr, nullptr}, true},  // needs no display server
      {{}, {"vnc:size=800x600", nullptr, nullptr}, true},
      {{"-platform", "offscreen"}, {}, true},
      {{"--platform", "xcb"}, {"offscreen", nullptr, nullptr}, false},  // the argument wins
      {{"-display", ":3"}, {}, true},
      {{"--", "-platform", "offscreen"}, {}, false},  // a path, not an option
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments) + " " + (c.env.qpaPlatform ? c.env.qpaPlatform : "-"));
    EXPECT_EQ(DisplayMayOpen(c.arguments, c.env), c.mayOpen);
  }
  const std::string message = NoDisplayMessage("no DISPLAY");
  EXPECT_EQ(message.find('\n'), std::string::npos);
  EXPECT_NE(message.find("--render"), std::string::npos);
}

}  // namespace
}  // namespace krovane
