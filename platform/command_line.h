// The program's command line: which form it asks for, the object to load at
// start, the splash flag, and whether a window can be shown at all. Plain
// text work, before any toolkit exists.
#pragma once

#include <string>
#include <vector>

namespace krovane {

// The program's own "--" options of the window form (not part of the
// object's path).
inline constexpr char kFirstFrameOption[] = "--first-frame";

// The forms of the program.
enum class ProgramForm {
  kWindow,      // krovane [FILE]: the desktop program
  kInfo,        // krovane --info ...
  kRender,      // krovane --render ...
  kExport,      // krovane --export ...
  kHelp,        // -h or --help anywhere before "--"
  kVersion,     // --version anywhere before "--"
  kUsageError,  // an option nobody knows; `problem` says which
};

struct ProgramChoice {
  ProgramForm form = ProgramForm::kWindow;
  std::string problem;  // for kUsageError: what is wrong, for the message
};

// Chooses the form from the arguments after the program's name. --info,
// --render and --export count as the first argument only (their own options follow and
// are theirs to check). For the window form every argument that starts with
// '-' must be known: --first-frame, the flags -Embedding and -Automation,
// and the toolkit's own options (-style fusion, --platform offscreen,
// -stylesheet=FILE, -reverse, ...), whose values are skipped. After "--"
// everything is part of the path, and a lone "-" is a path too.
ProgramChoice ChooseProgramForm(const std::vector<std::string>& arguments);

// The command-line text after the program's name: the arguments joined by
// single blanks, the program's own "--" options and the first "--" left out,
// everything else (flags such as "-Embedding" included) kept as it stands.
// Empty when there is nothing else. The text is copied whole, whatever its
// length.
std::string CommandLinePath(const std::vector<std::string>& arguments);

// False when one of the arguments is "-Embedding", "/Embedding",
// "-Automation" or "/Automation" (case-sensitive), true otherwise.
bool SplashEnabled(const std::vector<std::string>& arguments);

// True when the arguments hold the option (exactly).
bool HasOption(const std::vector<std::string>& arguments, const char* option);

// The environment a window needs, as far as it can be told without
// connecting: the toolkit's platform (a --platform/-platform argument, else
// QT_QPA_PLATFORM), DISPLAY (or a -display argument) and WAYLAND_DISPLAY.
// Null pointers stand for unset variables.
struct DisplayEnvironment {
  const char* qpaPlatform = nullptr;
  const char* display = nullptr;
  const char* waylandDisplay = nullptr;
};

// True when a window may open: a platform that needs no display server was
// asked for (offscreen, vnc, eglfs, ...), or one of the display variables
// is set and not empty. False when the window form would only fail for
// want of a display.
bool DisplayMayOpen(const std::vector<std::string>& arguments, const DisplayEnvironment& env);

// The one line (without the newline) that says the window cannot open for
// want of a display; `why` is the particular reason.
std::string NoDisplayMessage(const std::string& why);

}  // namespace krovane
