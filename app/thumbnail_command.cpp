// krovane --thumbnail SIZE INPUT OUTPUT: the object drawn headlessly from a
// three-quarter view on a transparent background, as a square PNG with
// alpha, for file managers.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli_support.h"
#include "app/commands.h"
#include "platform/command_line.h"
#include "platform/headless/headless_view_window.h"
#include "platform/png_file.h"
#include "platform/watchdog.h"
#include "view/cube_view.h"
#include "view/thumbnail.h"

namespace krovane {

namespace {

constexpr char kThumbnailUsage[] = "usage: krovane --thumbnail SIZE INPUT OUTPUT\n";

// A file manager waits for its thumbnailers; one that cannot be drawn in a
// few seconds is given up so that the manager shows its own icon instead.
// Files above the size limit are refused before reading (an LWOB file holds
// at most 65,535 polygons, a few megabytes); anything within it that still
// takes too long (many corners, a slow machine) is stopped by the watchdog.
constexpr unsigned kWatchdogSeconds = 10;
constexpr std::int64_t kMaxInputBytes = 16 << 20;

bool AnyOpaque(const std::vector<std::uint8_t>& rgba) {
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 0) return true;
  return false;
}

}  // namespace

int RunThumbnailCommand(int argc, char** argv) {
  const ThumbnailParse parse = ParseThumbnailArguments(std::vector<std::string>(argv, argv + argc));
  if (!parse.arguments) return UsageError(parse.problem, kThumbnailUsage);
  const ThumbnailArguments& a = *parse.arguments;
  const char* input = a.input.c_str();

  ArmWatchdog(kWatchdogSeconds, a.input + ": gave up, the object takes too long to draw");
  // Files that cannot be opened, and what is not a regular file, are left to
  // the load, which says why in its own words.
  struct stat info;
  if (::stat(input, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > kMaxInputBytes) {
    std::fprintf(stderr, "krovane: %s: too large for a thumbnail (%lld bytes; at most %lld)\n",
                 input, static_cast<long long>(info.st_size),
                 static_cast<long long>(kMaxInputBytes));
    return 1;
  }

  ViewerState viewer;
  StderrNotifier notifier;
  HeadlessViewWindow window(a.size, a.size);
  window.SetTransparentBackground(true);
  CCubeView view(window, viewer, notifier, a.input);
  window.onPaint = [&view] { view.OnDraw(); };
  view.OnCreate();
  for (const Notice& notice : window.RecordedNotices().notices) notifier.Show(notice);
  if (!window.HasContext()) {
    view.OnDestroy();
    return 1;
  }
  view.OnSize(a.size, a.size);
  if (view.StartupLoad() != LoadResult::kLoaded) {
    view.OnDestroy();
    return 1;
  }
  // An object with nothing to show (no points, no polygons facing anywhere,
  // coordinates that are not numbers) is refused rather than written as an
  // empty picture, so that the file manager shows its own icon.
  const bool posed = PoseForThumbnail(view);
  if (posed) view.OnDraw();
  if (!posed || !AnyOpaque(window.Frame())) {
    std::fprintf(stderr, "krovane: %s: the object has nothing to draw\n", input);
    view.OnDestroy();
    return 1;
  }

  const std::string error = ReplaceFile(a.output, [&](const std::string& scratch) {
    std::string why = WritePng(scratch, window.FrameWidth(), window.FrameHeight(), window.Frame(),
                               PngChannels::kRgba);
    // Written whole: the rename that follows must not be cut short.
    DisarmWatchdog();
    return why;
  });
  view.OnDestroy();
  if (!error.empty()) {
    std::fprintf(stderr, "krovane: cannot write %s: %s\n", a.output.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace krovane
