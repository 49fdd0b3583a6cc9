// The forms of the program: krovane [FILE], --info, --render, --export.
#pragma once

namespace krovane {

// Each takes the arguments after its own option word and returns the exit
// status: 0 done, 1 the file was refused, 2 a usage error.
int RunInfoCommand(int argc, char** argv);
int RunRenderCommand(int argc, char** argv);
int RunExportCommand(int argc, char** argv);

// In krovane: replaces this process with the desktop program, krovane-window
// beside it, with the same arguments. Returns only when that fails (status 1,
// after a message), or 2 in a build without the desktop program.
int StartWindowProgram(int argc, char** argv);

// In krovane-window: the desktop program; argc/argv are the process's own.
// Ends with status 1 and one line of explanation when the toolkit cannot
// reach a display.
int RunDesktop(int argc, char** argv);

}  // namespace krovane
