// glTF export of generated objects, into memory (no file system in the timing).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_objects.h"
#include "geometry/gltf_export.h"
#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "platform/byte_stream.h"
#include "platform/notice.h"
#include "view/render_settings.h"

namespace krovane {
namespace {

// The object read and smoothed as the command line loads it.
ModelStore Load(const test::Bytes& bytes) {
  // A refused object (the reader returns something other than 1) aborts the whole benchmark
  // process, since every export below needs a model.
  ByteStream stream(bytes);
  RecordingNotifier notifier;
  ModelStore model;
  if (ReadLightWaveObject(stream, model, notifier) != 1) std::abort();
  // kStartupThreshold gives the same corner normals a command-line load gives, so the kCorner
  // exports encode what a user's export would.
  RebuildCornerNormals(model, kStartupThreshold);
  return model;
}

const ModelStore& QuadGrid() {
  // A function-local static, so each object is generated, read and smoothed once, on first use,
  // outside every timed loop.
  static const ModelStore model = Load(bench::QuadGridObject());
  return model;
}

const ModelStore& Triangles() {
  static const ModelStore model = Load(bench::TriangleObject());
  return model;
}

void BM_Encode(benchmark::State& state, const ModelStore& (*object)(), GltfFormat format,
               GltfNormals normals) {
  const ModelStore& model = object();
  GltfExportOptions options;
  options.format = format;
  options.normals = normals;
  std::string bytes;
  for (auto _ : state) {
    // EncodeGltf returns an empty string on success; any message ends the run with an error
    // instead of timing a failed export.
    if (!EncodeGltf(model, options, bytes).empty()) {
      state.SkipWithError("the object was not exported");
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  // The size of the last encoded output, so the binary and text formats of the same grid can be
  // compared.
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK_CAPTURE(BM_Encode, QuadGrid254Glb, QuadGrid, GltfFormat::kBinary, GltfNormals::kCorner)
    ->Unit(benchmark::kMillisecond);
// Face normals instead of corner normals, for comparison with the QuadGrid254Glb case.
BENCHMARK_CAPTURE(BM_Encode, QuadGrid254GlbFlat, QuadGrid, GltfFormat::kBinary, GltfNormals::kFace)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, QuadGrid254Gltf, QuadGrid, GltfFormat::kText, GltfNormals::kCorner)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, Triangles65535Glb, Triangles, GltfFormat::kBinary,
                  GltfNormals::kCorner)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krovane
