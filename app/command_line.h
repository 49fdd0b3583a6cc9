// What the desktop program takes from its command line: the object to load
// at start and whether to show the splash screen.
#pragma once

#include <string>
#include <vector>

namespace krovane {

// The program's own "--" options of the desktop form (not part of the
// object's path).
inline constexpr char kFirstFrameOption[] = "--first-frame";

// The command-line text after the program's name: the arguments joined by
// single blanks, the program's own "--" options left out, everything else
// (flags such as "-Embedding" included) kept as it stands. Empty when there
// is nothing else. The text is copied whole, whatever its length.
std::string CommandLinePath(const std::vector<std::string>& arguments);

// False when one of the arguments is "-Embedding", "/Embedding",
// "-Automation" or "/Automation" (case-sensitive), true otherwise.
bool SplashEnabled(const std::vector<std::string>& arguments);

// True when the arguments hold the option (exactly).
bool HasOption(const std::vector<std::string>& arguments, const char* option);

}  // namespace krovane
