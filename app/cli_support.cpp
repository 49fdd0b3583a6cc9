// Helpers the command-line forms share.
#include "app/cli_support.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "platform/byte_stream.h"
#include "view/render_settings.h"

namespace krovane {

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
  if (ReadLightWaveObject(stream, model, notifier) != 1) return false;
  if (form != nullptr) *form = LightWaveFormType(file->Bytes());
  RebuildCornerNormals(model, edgeAngle ? SmoothingThreshold(*edgeAngle) : kStartupThreshold);
  return true;
}

}  // namespace krovane
