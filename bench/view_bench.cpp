// The picture's costs on the 254 x 254 grid: compiling display list 1, one
// frame at 640 x 480, writing the PNG, and the whole `krovane --render`
// process from start to written PNG. Reading and corner normals of the same
// grid are measured in reader_bench.cpp.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_objects.h"
#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "platform/headless/headless_view_window.h"
#include "platform/png_file.h"
#include "view/cube_view.h"

extern char** environ;

namespace krovane {
namespace {

// The 254 x 254 quad grid of bench_objects.h with each quad's corners in
// the other order, so that the sheet faces the viewer in the start view
// (the generator's quads run anticlockwise on the screen and are culled).
const test::Bytes& FacingGrid() {
  static const test::Bytes bytes = [] {
    constexpr int kSide = 254;
    std::vector<test::LwobPolygon> quads;
    quads.reserve(kSide * kSide);
    for (int j = 0; j < kSide; ++j) {
      for (int i = 0; i < kSide; ++i) {
        quads.push_back({{bench::GridIndex(kSide, i, j), bench::GridIndex(kSide, i, j + 1),
                          bench::GridIndex(kSide, i + 1, j + 1), bench::GridIndex(kSide, i + 1, j)},
                         1});
      }
    }
    return test::LwobBuilder()
        .SurfaceNames({"Grid"})
        .Points(bench::SheetPoints(kSide, kSide))
        .Polygons(quads)
        .Surface("Grid", {test::Colr(200, 200, 200), test::Diff(204)})
        .Build();
  }();
  return bytes;
}

void ReadGrid(ModelStore& model) {
  ByteStream stream(FacingGrid());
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
  void LoadGrid() {
    ReadGrid(viewer.model);
    RebuildCornerNormals(viewer.model, kStartupThreshold);
    view.State().showArrow = false;
    view.CompileModelList();
    view.ComputeBoundingRadius();
  }
  ViewerState viewer;
  RecordingNotifier notices;
  HeadlessViewWindow window;
  CCubeView view;
};

void BM_CompileModelList(benchmark::State& state) {
  BenchView b;
  b.LoadGrid();
  for (auto _ : state) {
    b.view.CompileModelList();
    glFinish();
  }
}
BENCHMARK(BM_CompileModelList)->Unit(benchmark::kMillisecond);

// One frame: clear, camera, the list, glFinish, and the headless swap's
// read-back of the 640 x 480 picture.
void BM_DrawScene(benchmark::State& state) {
  BenchView b;
  b.LoadGrid();
  b.view.DrawScene();
  for (auto _ : state) b.view.DrawScene();
}
BENCHMARK(BM_DrawScene)->Unit(benchmark::kMillisecond);

void BM_WritePng(benchmark::State& state) {
  BenchView b;
  b.LoadGrid();
  b.view.DrawScene();
  const std::string path = "/tmp/krovane_bench_frame.png";
  for (auto _ : state) {
    if (!WritePng(path, 640, 480, b.window.Frame()).empty()) std::abort();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

// The whole program: `krovane --render OUT.png GRID.lwo`, one process per
// iteration, from spawn to exit.
void BM_RenderProcess(benchmark::State& state) {
  char dir[] = "/tmp/krovane_bench_XXXXXX";
  if (::mkdtemp(dir) == nullptr) std::abort();
  const std::string object = std::string(dir) + "/grid.lwo";
  const std::string out = std::string(dir) + "/grid.png";
  {
    const auto& bytes = FacingGrid();
    std::FILE* f = std::fopen(object.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
  }
  std::string exe = KROVANE_BINARY_DIR "/app/krovane";
  std::vector<std::string> args = {exe, "--render", out, object};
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
  std::remove(object.c_str());
  ::rmdir(dir);
}
BENCHMARK(BM_RenderProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace krovane
