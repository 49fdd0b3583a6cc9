// The program's command line.
#include "platform/command_line.h"

#include <cstring>
#include <string_view>

namespace krovane {

namespace {

// The toolkit's own options (Qt's; one or two dashes alike), and whether
// each takes a value (as the next argument or after '=').
struct ToolkitOption {
  // The option name without its dashes, as ToolkitOptionOf compares it.
  const char* name;
  // When true and no '=' follows the name, the next argument is the option's value and gets
  // skipped as such.
  bool takesValue;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true},
    {"qwindowtitle", true},    {"title", true},
    {"qwindowicon", true},     {"icon", true},
    {"display", true},         {"name", true},
    {"session", true},         {"style", true},
    {"stylesheet", true},      {"qmljsdebugger", true},
    {"reverse", false},        {"nograb", false},
    {"dograb", false},         {"sync", false},
    {"widgetcount", false},    {"testability", false},
};

// The toolkit option that `argument` names ("-style", "--style",
// "-style=fusion"), or null. *inlineValue tells whether the value came
// after '='.
const ToolkitOption* ToolkitOptionOf(std::string_view argument, bool* inlineValue) {
  // An argument shorter than two characters or without a leading dash is no option, so a lone "-"
  // and any plain path return null.
  if (argument.size() < 2 || argument[0] != '-') return nullptr;
  // One or two dashes are dropped, so "-style" and "--style" both give "style"; "---style" keeps a
  // dash and matches nothing.
  argument.remove_prefix(argument[1] == '-' ? 2 : 1);
  const std::size_t equals = argument.find('=');
  *inlineValue = equals != std::string_view::npos;
  // With no '=', the position is npos and substr keeps the whole rest as the name.
  const std::string_view name = argument.substr(0, equals);
  for (const ToolkitOption& option : kToolkitOptions)
    if (name == option.name) return *inlineValue && !option.takesValue ? nullptr : &option;
  return nullptr;
}

// Only the exact text of kFirstFrameOption counts; no prefix or '=' form is accepted.
bool IsOwnOption(const std::string& argument) {
  return argument == kFirstFrameOption;
}

bool IsSet(const char* value) {
  return value != nullptr && value[0] != '\0';
}

// The value of the toolkit option `name` among the arguments (before "--"),
// or null.
const char* ToolkitValue(const std::vector<std::string>& arguments, std::string_view name) {
  // The first occurrence before "--" decides, and later repeats are never looked at.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") break;
    bool inlineValue = false;
    const ToolkitOption* option = ToolkitOptionOf(argument, &inlineValue);
    if (option == nullptr || name != option->name) continue;
    if (inlineValue) return argument.c_str() + argument.find('=') + 1;
    // A value given as a separate argument is the next one, whatever it holds; when the option is
    // last, there is none.
    return i + 1 < arguments.size() ? arguments[i + 1].c_str() : nullptr;
  }
  return nullptr;
}

// True when every platform named in `platforms` ("xcb", "wayland;xcb",
// "xcb:option=1") needs a display server.
bool NeedsDisplayServer(std::string_view platforms) {
  // Every ';'-separated name, cut at its first ':', must be "xcb" or start with "wayland". So
  // "wayland;xcb" gives true, while "offscreen;xcb" gives false at its first name. Empty names,
  // and therefore an empty list, leave the result true.
  while (!platforms.empty()) {
    const std::size_t semicolon = platforms.find(';');
    std::string_view name = platforms.substr(0, semicolon);
    name = name.substr(0, name.find(':'));
    if (!name.empty() && name != "xcb" && name.rfind("wayland", 0) != 0) return false;
    if (semicolon == std::string_view::npos) break;
    platforms.remove_prefix(semicolon + 1);
  }
  return true;
}

}  // namespace

ProgramChoice ChooseProgramForm(const std::vector<std::string>& arguments) {
  if (!arguments.empty()) {
    // The three forms that skip the window count only as the first argument. "model.lwo --info"
    // instead reaches the scan below and ends as a usage error for the unknown option '--info'.
    if (arguments.front() == "--info") return {ProgramForm::kInfo, {}};
    if (arguments.front() == "--render") return {ProgramForm::kRender, {}};
    if (arguments.front() == "--export") return {ProgramForm::kExport, {}};
  }
  // Help and version win over anything else on the line, a mistake included.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument == "-h" || argument == "--help") return {ProgramForm::kHelp, {}};
    if (argument == "--version") return {ProgramForm::kVersion, {}};
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") break;
    if (argument.size() < 2 || argument[0] != '-') continue;  // a path, or "-"
    // These two flags are accepted with one dash and otherwise ignored.
    if (IsOwnOption(argument) || argument == "-Embedding" || argument == "-Automation") continue;
    bool inlineValue = false;
    if (const ToolkitOption* option = ToolkitOptionOf(argument, &inlineValue)) {
      // The separate value is stepped over, so a value that begins with a dash, as in "-platform
      // -x", is not judged as an option.
      if (option->takesValue && !inlineValue) ++i;  // its value is no path
      continue;
    }
    return {ProgramForm::kUsageError, "unknown option '" + argument + "'"};
  }
  return {ProgramForm::kWindow, {}};
}

// Everything after the first "--" is kept verbatim. Before it, only the own option is dropped, so
// toolkit options stay in the text. The kept arguments are joined with single spaces.
std::string CommandLinePath(const std::vector<std::string>& arguments) {
  std::string text;
  bool first = true;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && IsOwnOption(argument)) continue;
    if (!first) text += ' ';
    text += argument;
    first = false;
  }
  return text;
}

bool SplashEnabled(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // Either a dash or a slash may lead the flag, and it is looked for in every position, after
    // "--" too.
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/')) continue;
    const std::string_view flag = std::string_view(argument).substr(1);
    if (flag == "Embedding" || flag == "Automation") return false;
  }
  return true;
}

// Compares whole arguments exactly, over every argument, with no stop at "--".
bool HasOption(const std::vector<std::string>& arguments, const char* option) {
  for (const std::string& argument : arguments)
    if (std::strcmp(argument.c_str(), option) == 0) return true;
  return false;
}

bool DisplayMayOpen(const std::vector<std::string>& arguments, const DisplayEnvironment& env) {
  const char* platform = ToolkitValue(arguments, "platform");
  // A platform named on the command line overrides the one from the environment.
  if (platform == nullptr) platform = env.qpaPlatform;
  // A platform that needs no display server, such as "offscreen", lets the window open without
  // one; an empty platform falls through to the display checks.
  if (IsSet(platform) && !NeedsDisplayServer(platform)) return true;
  // Otherwise a display must be named, either by the -display option or by one of the two display
  // variables of the environment.
  return IsSet(ToolkitValue(arguments, "display")) || IsSet(env.display) ||
         IsSet(env.waylandDisplay);
}

std::string NoDisplayMessage(const std::string& why) {
  return "krovane: cannot open the window: " + why +
         "; krovane --render OUT.png [FILE] draws the picture without a display";
}

}  // namespace krovane
