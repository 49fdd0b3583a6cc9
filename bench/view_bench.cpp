// The picture's costs on the 254 x 254 grid and on 65,535 triangles:
// compiling display list 1 (the view's compiler against the plain reference),
// the first and a later frame at 640 x 480, writing the PNG, and the whole `krovane --render`
// process from start to written PNG. Reading and corner normals of the same
// grid are measured in reader_bench.cpp.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_objects.h"
#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "platform/headless/headless_view_window.h"
#include "platform/png_file.h"
#include "tests/support/lwo2_builder.h"
#include "tests/view/reference_display_list.h"
#include "view/cube_view.h"

extern char** environ;

namespace krovane {
namespace {

// The benchmark objects facing the viewer in the start view (the
// generators' polygons run anticlockwise on the screen and would be culled):
// the 254 x 254 quad grid (one surface, or two in a checkerboard) and
// 65,535 triangles.
// surfaces: 1, or 2 in a checkerboard (as bench/first_frame.py's grid, so
// that the material changes at every quad).
test::Bytes MakeFacingGrid(int surfaces) {
  constexpr int kSide = 254;
  std::vector<test::LwobPolygon> quads;
  quads.reserve(kSide * kSide);
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      quads.push_back({{bench::GridIndex(kSide, i, j), bench::GridIndex(kSide, i, j + 1),
                        bench::GridIndex(kSide, i + 1, j + 1), bench::GridIndex(kSide, i + 1, j)},
                       static_cast<std::int16_t>(1 + (i + j) % surfaces)});
    }
  }
  return test::LwobBuilder()
      .SurfaceNames({"Grid", "Steel"})
      .Points(bench::SheetPoints(kSide, kSide))
      .Polygons(quads)
      .Surface("Grid", {test::Colr(200, 200, 200), test::Diff(204)})
      .Surface("Steel", {test::Colr(70, 110, 200), test::Diff(230)})
      .Build();
}

const test::Bytes& FacingGrid() {
  static const test::Bytes bytes = MakeFacingGrid(1);
  return bytes;
}

const test::Bytes& CheckerGrid() {
  static const test::Bytes bytes = MakeFacingGrid(2);
  return bytes;
}

// An LWO2 sheet of 400 x 400 quads facing the viewer: 160,801 points, so
// most indices are written in four bytes (all of them here, to be sure).
const test::Bytes& FacingLwo2Grid() {
  static const test::Bytes bytes = [] {
    constexpr int kSide = 400;
    const auto at = [](int i, int j) { return static_cast<std::uint32_t>(j * (kSide + 1) + i); };
    std::vector<test::Lwo2Polygon> quads;
    quads.reserve(kSide * kSide);
    for (int j = 0; j < kSide; ++j) {
      for (int i = 0; i < kSide; ++i) {
        quads.push_back({{at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}});
      }
    }
    std::vector<std::pair<std::uint32_t, std::uint16_t>> tags;
    for (std::uint32_t i = 0; i < quads.size(); ++i) tags.push_back({i, 0});
    return test::Lwo2Builder()
        .Tags({"Grid"})
        .Layer()
        .Points(bench::SheetPoints(kSide, kSide))
        .Polygons("FACE", quads, true)
        .PolygonTags("SURF", tags)
        .Surface("Grid",
                 {{"COLR", test::ColourData(0.8f, 0.8f, 0.8f)}, {"DIFF", test::LevelData(0.8f)}})
        .Build();
  }();
  return bytes;
}

const test::Bytes& FacingTriangles() {
  static const test::Bytes bytes = [] {
    constexpr int kColumns = 256, kRows = 128, kCount = 65535;
    std::vector<test::LwobPolygon> triangles;
    triangles.reserve(kCount + 1);
    for (int j = 0; j < kRows; ++j) {
      for (int i = 0; i < kColumns; ++i) {
        const std::uint16_t a = bench::GridIndex(kColumns, i, j),
                            b = bench::GridIndex(kColumns, i + 1, j),
                            c = bench::GridIndex(kColumns, i + 1, j + 1),
                            d = bench::GridIndex(kColumns, i, j + 1);
        triangles.push_back({{a, c, b}, 1});
        triangles.push_back({{a, d, c}, 1});
      }
    }
    triangles.resize(kCount);
    return test::LwobBuilder()
        .SurfaceNames({"Triangles"})
        .Points(bench::SheetPoints(kColumns, kRows))
        .Polygons(triangles)
        .Surface("Triangles", {test::Colr(90, 160, 220)})
        .Build();
  }();
  return bytes;
}

using Object = const test::Bytes& (*)();

void Read(Object object, ModelStore& model) {
  ByteStream stream(object());
  RecordingNotifier notices;
  if (ReadLightWaveObject(stream, model, notices) != 1) std::abort();
}

// A view at 640 x 480 in a headless window, its scene set up.
struct BenchView {
  BenchView() : window(640, 480), view(window, viewer, notices, "") {
    view.OnCreate();
    view.OnSize(640, 480);
  }
  ~BenchView() { view.OnDestroy(); }
  void Load(Object object) {
    if (viewer.model.points) view.ReleaseModel();
    Read(object, viewer.model);
    RebuildCornerNormals(viewer.model, kStartupThreshold);
    view.State().showArrow = false;
    view.CompileModelList();
    view.ComputeBoundingRadius();
  }
  // Compiles display list 1 with the view's compiler, or with the plain one
  // the tests keep as the reference.
  void Compile(bool reference) {
    if (reference) {
      test::CompileReferenceModelList(viewer.model, viewer.settings, view.State().envMapEnabled);
    } else {
      view.CompileModelList();
    }
  }
  ViewerState viewer;
  RecordingNotifier notices;
  HeadlessViewWindow window;
  CCubeView view;
};

// Compiling display list 1 (with glFinish, so that work the library defers
// is counted).
void BM_Compile(benchmark::State& state, Object object, bool reference) {
  BenchView b;
  b.Load(object);
  for (auto _ : state) {
    b.Compile(reference);
    glFinish();
  }
}

// A new list and its first frame: the library prepares a list for drawing at
// its first replay.
void BM_CompileAndFirstDraw(benchmark::State& state, Object object, bool reference) {
  BenchView b;
  b.Load(object);
  for (auto _ : state) {
    b.Compile(reference);
    b.view.DrawScene();
  }
}

// One more frame of a list already drawn: clear, camera, the list, glFinish,
// and the headless swap's read-back of the 640 x 480 picture.
void BM_DrawScene(benchmark::State& state, Object object, bool reference) {
  BenchView b;
  b.Load(object);
  b.Compile(reference);
  b.view.DrawScene();
  for (auto _ : state) b.view.DrawScene();
}

#define KROVANE_VIEW_BENCH(name)                                                                  \
  BENCHMARK_CAPTURE(name, Grid254, FacingGrid, false)->Unit(benchmark::kMillisecond);             \
  BENCHMARK_CAPTURE(name, Grid254_reference, FacingGrid, true)->Unit(benchmark::kMillisecond);    \
  BENCHMARK_CAPTURE(name, CheckerGrid254, CheckerGrid, false)->Unit(benchmark::kMillisecond);     \
  BENCHMARK_CAPTURE(name, CheckerGrid254_reference, CheckerGrid, true)                            \
      ->Unit(benchmark::kMillisecond);                                                            \
  BENCHMARK_CAPTURE(name, Triangles65535, FacingTriangles, false)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(name, Triangles65535_reference, FacingTriangles, true)                        \
      ->Unit(benchmark::kMillisecond)

KROVANE_VIEW_BENCH(BM_Compile);
KROVANE_VIEW_BENCH(BM_CompileAndFirstDraw);
KROVANE_VIEW_BENCH(BM_DrawScene);

// The LWOB grid (64,516 quads) against the LWO2 grid (160,000 quads on
// 160,801 points with four-byte indices): one frame, and a whole load
// (read, corner normals, list, framing).
Object GridOfForm(std::int64_t lwo2) {
  return lwo2 != 0 ? FacingLwo2Grid : FacingGrid;
}

void BM_DrawGrid(benchmark::State& state) {
  BenchView b;
  b.Load(GridOfForm(state.range(0)));
  b.view.DrawScene();
  for (auto _ : state) b.view.DrawScene();
}
BENCHMARK(BM_DrawGrid)->ArgName("lwo2")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadGrid(benchmark::State& state) {
  BenchView b;
  const Object object = GridOfForm(state.range(0));
  for (auto _ : state) {
    b.Load(object);
    glFinish();
  }
}
BENCHMARK(BM_LoadGrid)->ArgName("lwo2")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WritePng(benchmark::State& state) {
  BenchView b;
  b.Load(FacingGrid);
  b.view.DrawScene();
  const std::string path = "/tmp/krovane_bench_frame.png";
  for (auto _ : state) {
    if (!WritePng(path, 640, 480, b.window.Frame()).empty()) std::abort();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

// The whole program: `krovane --render OUT.png [OBJECT]`, one process per
// iteration, from spawn to exit. Without an object it draws the arrow: the
// program's fixed cost.
void BM_RenderProcess(benchmark::State& state, Object object) {
  char dir[] = "/tmp/krovane_bench_XXXXXX";
  if (::mkdtemp(dir) == nullptr) std::abort();
  const std::string path = std::string(dir) + "/object.lwo";
  const std::string out = std::string(dir) + "/out.png";
  std::string exe = KROVANE_BINARY_DIR "/app/krovane";
  std::vector<std::string> args = {exe, "--render", out};
  if (object != nullptr) {
    const auto& bytes = object();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    args.push_back(path);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) std::abort();
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("krovane --render failed");
      break;
    }
  }
  std::remove(out.c_str());
  std::remove(path.c_str());
  ::rmdir(dir);
}
BENCHMARK_CAPTURE(BM_RenderProcess, Arrow, nullptr)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderProcess, Grid254, FacingGrid)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderProcess, CheckerGrid254, CheckerGrid)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderProcess, Triangles65535, FacingTriangles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace krovane
