// The forms of the one executable: krovane [FILE], --info, --render.
#pragma once

namespace krovane {

// Each takes the arguments after its own option word and returns the exit
// status: 0 done, 1 the file was refused, 2 a usage error.
int RunInfoCommand(int argc, char** argv);
int RunRenderCommand(int argc, char** argv);
int RunThumbnailCommand(int argc, char** argv);
// The desktop program; argc/argv are the process's own.
int RunDesktop(int argc, char** argv);

}  // namespace krovane
