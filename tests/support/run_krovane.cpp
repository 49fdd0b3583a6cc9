// Running the built executable from tests.
#include "tests/support/run_krovane.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/test_paths.h"

// This is the parent's environment, which is filtered below and handed to the child.
extern char** environ;

namespace krovane::test {

namespace {

// The whole file is read as bytes and then deleted, so the next run starts without it; a missing
// file gives empty text.
std::string TakeFile(const std::string& path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(path);
  return text;
}

}  // namespace

ProgramResult RunKrovane(const std::vector<std::string>& args, const std::string& scratchDir,
                         const EnvironmentChanges& changes) {
  return RunProgram(BinaryPath("app/krovane"), args, scratchDir, changes);
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& scratchDir, const EnvironmentChanges& changes) {
  // argv[0] is the program path itself, and posix_spawn uses it as given without searching PATH.
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into `all`, so `all` must stay alive and unchanged until the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string outPath = scratchDir + "/stdout", errPath = scratchDir + "/stderr";

  std::vector<std::string> environment;
  // Every inherited variable whose name is unset or set anew is dropped; the set entries are
  // appended after, so {"HOME=/x"} replaces HOME instead of duplicating it.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool removed = false;
    for (const std::string& u : changes.unset) removed = removed || u == name;
    for (const std::string& s : changes.set) removed = removed || s.substr(0, s.find('=')) == name;
    if (!removed) environment.push_back(entry);
  }
  environment.insert(environment.end(), changes.set.begin(), changes.set.end());
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout and stderr go to files in scratchDir, created or truncated on each run.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  ProgramResult r;
  pid_t pid = 0;
  // If the spawn fails or the child ends by a signal, status keeps ProgramResult's default, and
  // any output files are still read.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // The files are read only after waitpid, so the child has finished writing them.
  r.out = TakeFile(outPath);
  r.err = TakeFile(errPath);
  return r;
}

}  // namespace krovane::test
