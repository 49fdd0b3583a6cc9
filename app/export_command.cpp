// krovane --export OUT.glb|OUT.gltf [--flat] [--edge-angle A] FILE: loads
// FILE as the command-line load does and writes it as glTF 2.0.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli_support.h"
#include "app/commands.h"
#include "geometry/gltf_export.h"
#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "platform/byte_stream.h"
#include "platform/notice.h"
#include "view/options_values.h"
#include "view/render_settings.h"

namespace krovane {
namespace {

constexpr char kExportUsage[] =
    "usage: krovane --export OUT.glb|OUT.gltf [--flat] [--edge-angle A] FILE\n";

int UsageError(const std::string& problem) {
  return krovane::UsageError(problem, kExportUsage);
}

}  // namespace

int RunExportCommand(int argc, char** argv) {
  // argv[0] is the argument right after --export. argc counts only what follows --export.
  if (argc < 1) return UsageError("--export needs the output file");
  const std::string out = argv[0];
  // The format comes from the output name's suffix and is checked before anything else is parsed,
  // so a bad output name is the first error reported.
  const std::optional<GltfFormat> format = GltfFormatForPath(out);
  if (!format) return UsageError("the output file must end in .glb or .gltf");

  bool flat = false;
  std::optional<float> edgeAngle;
  const char* path = nullptr;
  bool optionsEnded = false;
  // Options and FILE may come in any order. After "--", every argument is taken as FILE, even one
  // starting with '-'.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--flat") {
      flat = true;
    } else if (!optionsEnded && arg == "--edge-angle") {
      if (i + 1 == argc) return UsageError("--edge-angle needs a number of degrees");
      // The argument after --edge-angle is always taken as the angle, even when it starts with
      // '-'. An empty result from ParseEdgeAngle is a usage error that quotes the argument.
      edgeAngle = ParseEdgeAngle(argv[++i]);
      if (!edgeAngle) {
        return UsageError("--edge-angle needs a number of degrees, 0 to 180, not '" +
                          std::string(argv[i]) + "'");
      }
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
  std::string error;
  try {
    // The model is made inside the try, so std::bad_alloc from reading, smoothing or exporting all
    // end in the same refusal.
    ModelStore model;
    // ReadSmoothedObject has already said why it failed, so only the status is returned.
    if (!ReadSmoothedObject(path, edgeAngle, notifier, model)) return 1;
    GltfExportOptions options;
    options.format = *format;
    // --flat writes face normals. Otherwise the corner normals computed with the chosen threshold
    // are written.
    options.normals = flat ? GltfNormals::kFace : GltfNormals::kCorner;
    // An empty string means the file was written; otherwise the text is the reason it was not.
    error = ExportGltf(model, out, options);
  } catch (const std::bad_alloc&) {
    // As in the viewer: memory running out is a refused file.
    notifier.Show({"", kOutOfMemoryMessage});
    return 1;
  }
  // The export error is printed outside the try, after the model has been released.
  if (!error.empty()) {
    std::fprintf(stderr, "krovane: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace krovane
