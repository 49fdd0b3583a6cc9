// Reading generated objects from memory, and the corner normals of each.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_objects.h"
#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "platform/byte_stream.h"
#include "platform/notice.h"
#include "view/render_settings.h"

namespace krovane {
namespace {

const test::Bytes& QuadGrid() {
  static const test::Bytes bytes = bench::QuadGridObject();
  return bytes;
}

const test::Bytes& Triangles() {
  static const test::Bytes bytes = bench::TriangleObject();
  return bytes;
}

// Reads the bytes into the model; aborts the benchmark if they are refused.
bool Read(const test::Bytes& bytes, ModelStore& model, benchmark::State& state) {
  ByteStream stream(bytes);
  RecordingNotifier notifier;
  if (ReadLightWaveObject(stream, model, notifier) != 1) {
    state.SkipWithError("the object was refused");
    return false;
  }
  return true;
}

// The read, including the release of the previous model as a load does.
void BM_Read(benchmark::State& state, const test::Bytes& (*object)()) {
  const test::Bytes& bytes = object();
  ModelStore model;
  for (auto _ : state) {
    model = ModelStore();
    if (!Read(bytes, model, state)) break;
    benchmark::DoNotOptimize(model.polygons.get());
  }
  state.counters["points"] = model.pointCount;
  state.counters["polygons"] = model.polygonCount;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_CornerNormals(benchmark::State& state, const test::Bytes& (*object)()) {
  ModelStore model;
  if (!Read(object(), model, state)) return;
  for (auto _ : state) {
    RebuildCornerNormals(model, kStartupThreshold);
    benchmark::DoNotOptimize(model.cornerNormals.get());
  }
}

// What the command-line load of the grid costs: read, then corner normals.
void BM_ReadAndCornerNormals(benchmark::State& state, const test::Bytes& (*object)()) {
  const test::Bytes& bytes = object();
  for (auto _ : state) {
    ModelStore model;
    if (!Read(bytes, model, state)) break;
    RebuildCornerNormals(model, kStartupThreshold);
    benchmark::DoNotOptimize(model.cornerNormals.get());
  }
}

BENCHMARK_CAPTURE(BM_Read, QuadGrid254, QuadGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, Triangles65535, Triangles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CornerNormals, QuadGrid254, QuadGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CornerNormals, Triangles65535, Triangles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndCornerNormals, QuadGrid254, QuadGrid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krovane
