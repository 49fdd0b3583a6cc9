// Finding the program's data files beside it or in an install's data directory.
#include "platform/data_file.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace krovane {

namespace {

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string_view InstalledDataDir() {
#ifdef KROVANE_DATA_DIR_FROM_BIN
  return KROVANE_DATA_DIR_FROM_BIN;
#else
  return "../share/krovane";
#endif
}

std::string RunningProgramPath() {
  // The kernel names no path longer than a page, so one page-sized buffer does.
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return "";
  path.resize(static_cast<std::size_t>(n));
  return path;
}

std::string FindDataFile(std::string_view programPath, std::string_view name,
                         std::string_view dataDir) {
  const std::size_t slash = programPath.rfind('/');
  if (slash == std::string_view::npos) return std::string(name);
  const std::filesystem::path directory(programPath.substr(0, slash + 1));
  const std::filesystem::path beside = directory / name;
  if (IsRegularFile(beside)) return beside.string();
  const std::filesystem::path installed = (directory / dataDir / name).lexically_normal();
  if (IsRegularFile(installed)) return installed.string();
  return beside.string();
}

}  // namespace krovane
