// krovane --info [--normals] [--edge-angle A] FILE: loads FILE as the
// command-line load does and prints the model store as JSON.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli_support.h"
#include "app/commands.h"
#include "geometry/framing.h"
#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "model/model_json.h"
#include "platform/byte_stream.h"
#include "platform/notice.h"
#include "view/options_values.h"
#include "view/render_settings.h"

namespace krovane {
namespace {

constexpr char kInfoUsage[] = "usage: krovane --info [--normals] [--edge-angle A] FILE\n";

int UsageError(const std::string& problem) {
  return krovane::UsageError(problem, kInfoUsage);
}

}  // namespace

int RunInfoCommand(int argc, char** argv) {
  bool polygonList = false;
  std::optional<float> edgeAngle;
  const char* path = nullptr;
  bool optionsEnded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--normals") {
      polygonList = true;
    } else if (!optionsEnded && arg == "--edge-angle") {
      if (i + 1 == argc) return UsageError("--edge-angle needs a number of degrees");
      edgeAngle = ParseEdgeAngle(argv[++i]);
      if (!edgeAngle)
        return UsageError("--edge-angle needs a number of degrees, 0 to 180, not '" +
                          std::string(argv[i]) + "'");
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else if (path != nullptr) {
      return UsageError("only one FILE can be given");
    } else {
      path = argv[i];
    }
  }
  if (path == nullptr) return UsageError("no FILE given");

  StderrNotifier notifier;
  std::string json;
  try {
    ModelStore model;
    const char* form = nullptr;
    if (!ReadSmoothedObject(path, edgeAngle, notifier, model, &form)) return 1;
    const double radius = ComputeBoundingRadius(model.extents);

    // The form is named for today's objects only, so that the output for
    // LWOB objects stays as it always was.
    json = ModelToJson(model, radius, polygonList,
                       form && std::strcmp(form, "LWOB") != 0 ? form : nullptr);
    json += '\n';
  } catch (const std::bad_alloc&) {
    // As in the viewer: memory running out is a refused file.
    notifier.Show({"", kOutOfMemoryMessage});
    return 1;
  }
  if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "krovane: cannot write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace krovane
