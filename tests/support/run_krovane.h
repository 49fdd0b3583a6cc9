// Runs the built krovane executable as its own process, for the tests of its
// command-line forms.
#pragma once

#include <string>
#include <vector>

namespace krovane::test {

struct ProgramResult {
  int status = -1;  // exit status; -1 when it did not start or did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Changes to the test's own environment for the program: variables to
// remove, then "NAME=value" entries to set.
struct EnvironmentChanges {
  std::vector<std::string> unset;
  std::vector<std::string> set;
};

// Runs <build>/app/krovane with args (after the program's name) and waits for
// it. Standard output and error go through files in scratchDir, which must
// exist; the files are removed afterwards.
ProgramResult RunKrovane(const std::vector<std::string>& args, const std::string& scratchDir,
                         const EnvironmentChanges& changes = {});

// Runs another program (a path) the same way.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& scratchDir, const EnvironmentChanges& changes = {});

}  // namespace krovane::test
