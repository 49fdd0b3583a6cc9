// What the desktop program takes from its command line.
#include "app/command_line.h"

#include <cstring>

namespace krovane {

namespace {

// Only this exact spelling is skipped; "--first-frame=x" stays part of the path.
bool IsOwnOption(const std::string& argument) {
  return argument == kFirstFrameOption;
}

}  // namespace

std::string CommandLinePath(const std::vector<std::string>& arguments) {
  std::string text;
  bool first = true;
  for (const std::string& argument : arguments) {
    if (IsOwnOption(argument)) continue;
    // `first` tracks whether anything has been written yet, so skipped options leave no stray
    // blanks. ["--first-frame","my","file.lwo"] gives "my file.lwo".
    if (!first) text += ' ';
    text += argument;
    first = false;
  }
  return text;
}

bool SplashEnabled(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // A lone "-" or "/" is ignored. Only one leading character is removed, so "--Embedding"
    // becomes "-Embedding" and does not match.
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/')) continue;
    const std::string flag = argument.substr(1);
    if (flag == "Embedding" || flag == "Automation") return false;
  }
  return true;
}

bool HasOption(const std::vector<std::string>& arguments, const char* option) {
  // Exact comparison only: a prefix or a different case does not count.
  for (const std::string& argument : arguments)
    if (std::strcmp(argument.c_str(), option) == 0) return true;
  return false;
}

}  // namespace krovane
