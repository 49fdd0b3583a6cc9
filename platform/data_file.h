// Where the program's data files (the environment map) are found: beside the
// running program, as in the build tree, or in the data directory of an
// install.
#pragma once

#include <string>
#include <string_view>

namespace krovane {

// The data directory of an install relative to the directory of the installed
// program: "../share/krovane" unless the build's install directories say
// otherwise.
std::string_view InstalledDataDir();

// The path of the running program (/proc/self/exe), or "" when it cannot be
// named.
std::string RunningProgramPath();

// The path of the data file `name` for the program at `programPath`: the file
// beside the program when a regular file (or a link to one) is there, else the
// file in `dataDir` (relative to the program's directory, or absolute) when it
// is there. When neither exists it is the path beside the program, so that the
// reader's message names the first place looked at. A program path without a
// directory gives `name` itself. Paths are joined lexically (no ".." left);
// the file system is only asked whether the candidates are regular files.
std::string FindDataFile(std::string_view programPath, std::string_view name,
                         std::string_view dataDir = InstalledDataDir());

}  // namespace krovane
