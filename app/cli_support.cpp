// Helpers the command-line forms share.
#include "app/cli_support.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "platform/byte_stream.h"
#include "view/render_settings.h"

namespace krovane {

// The usage text is printed right after the problem's line with nothing added, so it must end with
// its own newline.
int UsageError(const std::string& problem, const char* usage) {
  std::fprintf(stderr, "krovane: %s\n%s", problem.c_str(), usage);
  return 2;
}

bool ReadSmoothedObject(const char* path, std::optional<float> edgeAngle, Notifier& notifier,
                        ModelStore& model, const char** form) {
  auto file = FileBytes::Open(path);
  if (!file) {
    std::fprintf(stderr, "krovane: cannot open %s: %s\n", path, std::strerror(errno));
    return false;
  }
  ByteStream stream = file->Stream();
  // Any result other than 1 is a failure. The reader has already reported it on `notifier`, so
  // nothing more is printed here.
  if (ReadLightWaveObject(stream, model, notifier) != 1) return false;
  // The form type is recorded only after a successful read, so `*form` stays unchanged on failure.
  if (form != nullptr) *form = LightWaveFormType(file->Bytes());
  // Without an edge angle the start-up threshold is used; with one, the angle is converted by
  // SmoothingThreshold.
  RebuildCornerNormals(model, edgeAngle ? SmoothingThreshold(*edgeAngle) : kStartupThreshold);
  return true;
}

bool NamesLargeFile(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // Arguments that are not files, such as options or missing paths, fail stat and are skipped.
    // stat follows symbolic links, so a link to a large file counts.
    struct stat info {};
    if (::stat(argument.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size >= kLargeObjectBytes) {
      return true;
    }
  }
  return false;
}

bool AskForHugePages() {
  constexpr std::string_view kTunable = "glibc.malloc.hugetlb";
  const char* held = std::getenv("GLIBC_TUNABLES");
  std::string value = held != nullptr ? held : "";
  // This is a substring test, so any mention of the tunable, whatever its value, leaves the
  // environment as it is.
  if (value.find(kTunable) != std::string::npos) return false;
  // Tunables are colon-separated. "glibc.malloc.tcache_count=0" becomes
  // "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1".
  if (!value.empty()) value += ':';
  value += std::string(kTunable) + "=1";
  // The third argument replaces an existing value. A failing setenv reports no change, so no
  // restart follows.
  return ::setenv("GLIBC_TUNABLES", value.c_str(), 1) == 0;
}

}  // namespace krovane
