// The watchdog (SIGALRM) and whole-file replacement by rename.
#include "platform/watchdog.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace krovane {

namespace {

// What the signal handlers may touch: fixed buffers filled before the
// signals can arrive, read by async-signal-safe calls only.
char gMessage[256] = {};
std::size_t gMessageLength = 0;
char gScratch[4096] = {};
volatile sig_atomic_t gScratchSet = 0;

void RemoveScratch() {
  if (gScratchSet != 0) ::unlink(gScratch);
}

extern "C" void OnAlarm(int) {
  RemoveScratch();
  if (gMessageLength > 0) {
    const ssize_t ignored = ::write(2, gMessage, gMessageLength);
    (void)ignored;
  }
  ::_exit(1);
}

extern "C" void OnTermination(int signal) {
  RemoveScratch();
  // End by the signal itself, as the sender expects.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void InstallTerminationHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) Install(signal, OnTermination);
}

}  // namespace

void ArmWatchdog(unsigned seconds, const std::string& message) {
  ::alarm(0);
  const std::string line = "krovane: " + message.substr(0, 200) + "\n";
  std::memcpy(gMessage, line.data(), line.size());
  gMessageLength = line.size();
  InstallTerminationHandlers();
  Install(SIGALRM, OnAlarm);
  ::alarm(std::max(seconds, 1u));
}

void DisarmWatchdog() {
  ::alarm(0);
}

std::string ReplaceFile(const std::string& path,
                        const std::function<std::string(const std::string& scratch)>& write) {
  std::string scratch = path + ".XXXXXX";
  if (scratch.size() >= sizeof gScratch) return "file name too long";
  std::vector<char> name(scratch.begin(), scratch.end());
  name.push_back('\0');
  // Block the handlers while the name is being published, so that they see
  // either no scratch file or a whole name.
  sigset_t block, previous;
  sigemptyset(&block);
  for (int signal : {SIGALRM, SIGTERM, SIGINT, SIGHUP}) sigaddset(&block, signal);
  sigprocmask(SIG_BLOCK, &block, &previous);
  const int fd = ::mkstemp(name.data());
  const int openError = errno;
  if (fd >= 0) {
    std::memcpy(gScratch, name.data(), name.size());
    gScratchSet = 1;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) return std::strerror(openError);
  ::close(fd);
  scratch.assign(name.data());

  std::string error = write(scratch);
  if (error.empty() && std::rename(scratch.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
  }
  sigprocmask(SIG_BLOCK, &block, &previous);
  if (!error.empty()) ::unlink(scratch.c_str());
  gScratchSet = 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return error;
}

}  // namespace krovane
