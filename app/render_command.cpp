// krovane --render: one frame drawn headlessly by the viewer's own view and
// written as PNG.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <string>

#include "app/cli_support.h"
#include "app/commands.h"
#include "platform/headless/headless_view_window.h"
#include "platform/input.h"
#include "platform/png_file.h"
#include "view/cube_view.h"
#include "view/load_object.h"
#include "view/options_values.h"

namespace krovane {

namespace {

constexpr char kRenderUsage[] =
    "usage: krovane --render OUT.png [--size WxH] [--background R,G,B]\n"
    "               [--preview polygons|wireframe|points] [--flat] [--edge-angle A]\n"
    "               [--envmap] [--high-quality] [--view 1|2|3] [--turn DX,DY]\n"
    "               [--transparent] [FILE]\n";

// Bounds checked by ParseInts for --size (each side) and for each --turn offset.
constexpr int kMaxSide = 8192;
constexpr int kMaxTurn = 100000;

// The defaults draw 640x480 on black, as polygons, smoothed, with no view key and no turn.
struct RenderOptions {
  std::string out;
  std::string file;
  int width = 640;
  int height = 480;
  int background[3] = {0, 0, 0};
  // 0 polygons, 1 wireframe, 2 points, as --preview sets it.
  int previewType = 0;
  bool flat = false;
  std::optional<float> edgeAngle;
  bool envMap = false;
  bool highQuality = false;
  ViewKey viewKey = ViewKey::kOther;  // kOther: no view key
  std::optional<std::pair<int, int>> turn;
  bool transparent = false;  // alpha 0 where nothing is drawn, RGBA PNG
};

int UsageError(const std::string& why) {
  return krovane::UsageError(why, kRenderUsage);
}

// Parses a whole decimal integer in [low, high].
bool ParseInt(const std::string& text, int low, int high, int& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // A check on end rejects trailing text such as "12x", and errno catches overflow of long. The
  // range check comes before the cast, so the cast never truncates. strtol still accepts leading
  // blanks and a sign, so " +5" passes.
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

// Splits text at sep into exactly count integers in [low, high].
bool ParseInts(const std::string& text, char sep, int count, int low, int high, int* values) {
  std::size_t start = 0;
  for (int i = 0; i < count; ++i) {
    // Only the last field runs to the end of the text. "640x480" splits at 3 into "640" and "480",
    // while "640x480x1" leaves "480x1", which ParseInt rejects.
    const std::size_t end = i + 1 < count ? text.find(sep, start) : text.size();
    if (end == std::string::npos) return false;
    if (!ParseInt(text.substr(start, end - start), low, high, values[i])) return false;
    start = end + 1;
  }
  return true;
}

// Returns 0 with the options filled, or the usage-error status.
int ParseOptions(int argc, char** argv, RenderOptions& o) {
  if (argc < 1) return UsageError("--render needs the output file");
  // The first argument is taken as the output path, even one starting with '-'.
  o.out = argv[0];
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the option's value and advances i, so the loop does not read the value again as an
    // argument; returns false when the option is last.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--size") {
      int wh[2];
      if (!value(v) || !ParseInts(v, 'x', 2, 1, kMaxSide, wh)) {
        return UsageError("--size takes WxH, each 1 to 8192");
      }
      o.width = wh[0];
      o.height = wh[1];
    } else if (arg == "--background") {
      if (!value(v) || !ParseInts(v, ',', 3, 0, 100, o.background)) {
        return UsageError("--background takes R,G,B in percent, each 0 to 100");
      }
    } else if (arg == "--preview") {
      if (!value(v)) return UsageError("--preview takes polygons, wireframe or points");
      if (v == "polygons") {
        o.previewType = 0;
      } else if (v == "wireframe") {
        o.previewType = 1;
      } else if (v == "points") {
        o.previewType = 2;
      } else {
        return UsageError("--preview takes polygons, wireframe or points");
      }
    } else if (arg == "--flat") {
      o.flat = true;
    } else if (arg == "--edge-angle") {
      // A missing value and an angle that ParseEdgeAngle rejects give the same message.
      const std::optional<float> angle = value(v) ? ParseEdgeAngle(v) : std::nullopt;
      if (!angle) return UsageError("--edge-angle takes degrees, 0 to 180");
      o.edgeAngle = *angle;
    } else if (arg == "--envmap") {
      o.envMap = true;
    } else if (arg == "--high-quality") {
      o.highQuality = true;
    } else if (arg == "--view") {
      int key = 0;
      if (!value(v) || !ParseInt(v, 1, 3, key)) return UsageError("--view takes 1, 2 or 3");
      constexpr ViewKey kViewKeys[3] = {ViewKey::kFrontView, ViewKey::kSideView, ViewKey::kTopView};
      // --view 1, 2 and 3 choose the front, side and top views.
      o.viewKey = kViewKeys[key - 1];
    } else if (arg == "--turn") {
      int d[2];
      if (!value(v) || !ParseInts(v, ',', 2, -kMaxTurn, kMaxTurn, d)) {
        return UsageError("--turn takes DX,DY in pixels");
      }
      o.turn = std::pair{d[0], d[1]};
    } else if (arg == "--transparent") {
      o.transparent = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else if (o.file.empty()) {
      o.file = arg;
    } else {
      return UsageError("only one object file can be drawn");
    }
  }
  return 0;
}

}  // namespace

int RunRenderCommand(int argc, char** argv) {
  RenderOptions o;
  if (const int status = ParseOptions(argc, argv, o); status != 0) return status;

  ViewerState viewer;
  RenderSettings& settings = viewer.settings;
  settings.backgroundRed = o.background[0];
  settings.backgroundGreen = o.background[1];
  settings.backgroundBlue = o.background[2];
  settings.previewType = o.previewType;
  settings.smooth = !o.flat;
  if (o.edgeAngle) settings.edgeAngle = *o.edgeAngle;
  settings.highQuality = o.highQuality;

  // The object is read and smoothed on a second thread while the view
  // creates its context and sets up the scene; then the view takes it over
  // as the load would (with --edge-angle as the Load New Object command,
  // threshold 1 - A/180; otherwise as the command line's object at start-up,
  // threshold 0.51), with the same notices in the same order.
  std::future<PreparedObject> reading;
  if (!o.file.empty()) {
    const float threshold =
        o.edgeAngle ? SmoothingThreshold(settings.edgeAngle) : kStartupThreshold;
    // std::launch::async starts ReadObjectFile on its own thread at once, with copies of the path
    // and threshold.
    reading = std::async(std::launch::async, ReadObjectFile, o.file, threshold);
  }

  StderrNotifier notifier;
  HeadlessViewWindow window(o.width, o.height);
  window.SetTransparentBackground(o.transparent);
  CCubeView view(window, viewer, notifier, std::string());
  window.onPaint = [&view] { view.OnDraw(); };
  view.OnCreate();
  // Notices recorded while the context was made are printed before the check, so a failure says
  // why before the exit with status 1.
  for (const Notice& notice : window.RecordedNotices().notices) notifier.Show(notice);
  if (!window.HasContext()) {
    view.OnDestroy();
    return 1;
  }
  view.OnSize(o.width, o.height);

  // valid() only when a file was given; get() waits for the reading thread to finish.
  if (reading.valid()) {
    const LoadResult load =
        AdoptObject(view, reading.get(), o.edgeAngle ? LoadEntry::kCommand : LoadEntry::kStartup);
    // Only these two results end the run; any other result goes on to draw.
    if (load == LoadResult::kRefused || load == LoadResult::kNotOpened) {
      view.OnDestroy();
      return 1;
    }
  }

  // The quality option reaches the texture filters as after the Options
  // dialog: at the next frame.
  if (o.highQuality) view.State().rebuildPending = true;
  if (o.envMap) view.OnEnvironmentMap();
  // A view key or a turn may already have drawn a frame; the count shows whether one more OnDraw
  // is needed.
  const int framesBefore = window.SwapCount();
  if (o.viewKey != ViewKey::kOther) view.OnKeyDown(o.viewKey);
  if (o.turn) {
    const int x = o.width / 2;
    const int y = o.height / 2;
    // A press at the centre and one move make a left drag. With --size 640x480 --turn 30,-10 it
    // runs from (320,240) to (350,230); no release is sent.
    view.OnLButtonDown(PointerState::kLeftButton, x, y);
    view.OnMouseMove(PointerState::kLeftButton, x + o.turn->first, y + o.turn->second);
  }
  if (window.SwapCount() == framesBefore) view.OnDraw();

  // Uses the frame's own size; alpha is written only with --transparent.
  const std::string error =
      WritePng(o.out, window.FrameWidth(), window.FrameHeight(), window.Frame(),
               o.transparent ? PngChannels::kRgba : PngChannels::kRgb);
  view.OnDestroy();
  if (!error.empty()) {
    std::fprintf(stderr, "krovane: cannot write %s: %s\n", o.out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace krovane
