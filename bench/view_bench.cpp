// The picture's costs on the 254 x 254 grid: compiling display list 1, one
// frame at 640 x 480, and the whole `krovane --render` process from start to
// written PNG, with the process's phases (read, normals, PNG) on their own.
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

#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "platform/headless/headless_view_window.h"
#include "platform/png_file.h"
#include "view/cube_view.h"

extern char** environ;

namespace krovane {
namespace {

constexpr int kGridSide = 254;

void PutU16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v >> 16);
  PutU16(out, v & 0xFFFF);
}
void PutF32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  PutU32(out, bits);
}
void PutChunk(std::vector<std::uint8_t>& out, const char* id,
              const std::vector<std::uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) out.push_back(0);
}

// The grid as an LWOB file: 254 x 254 points on a gently waved sheet, one
// quad per cell facing the viewer, one grey surface.
std::vector<std::uint8_t> GridObject() {
  std::vector<std::uint8_t> points, polygons, surfaces, surface;
  for (int j = 0; j < kGridSide; ++j) {
    for (int i = 0; i < kGridSide; ++i) {
      const double x = 2.0 * i / (kGridSide - 1) - 1.0;
      const double y = 2.0 * j / (kGridSide - 1) - 1.0;
      PutF32(points, static_cast<float>(x));
      PutF32(points, static_cast<float>(y));
      PutF32(points, static_cast<float>(0.15 * std::sin(3 * x) * std::cos(3 * y)));
    }
  }
  for (int j = 0; j + 1 < kGridSide; ++j) {
    for (int i = 0; i + 1 < kGridSide; ++i) {
      const unsigned a = static_cast<unsigned>(j * kGridSide + i);
      PutU16(polygons, 4);
      PutU16(polygons, a);
      PutU16(polygons, a + kGridSide);
      PutU16(polygons, a + kGridSide + 1);
      PutU16(polygons, a + 1);
      PutU16(polygons, 1);
    }
  }
  const char name[] = "Grid";  // with its terminator: 5 bytes, padded to 6
  surfaces.assign(name, name + 5);
  surfaces.push_back(0);
  surface = surfaces;
  surface.insert(surface.end(), {'C', 'O', 'L', 'R', 0, 4, 200, 200, 210, 0});
  std::vector<std::uint8_t> form = {'L', 'W', 'O', 'B'};
  PutChunk(form, "PNTS", points);
  PutChunk(form, "SRFS", surfaces);
  PutChunk(form, "POLS", polygons);
  PutChunk(form, "SURF", surface);
  std::vector<std::uint8_t> file;
  PutChunk(file, "FORM", form);
  return file;
}

void ReadGrid(ModelStore& model) {
  static const std::vector<std::uint8_t> bytes = GridObject();
  ByteStream stream(bytes);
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
    view.State().showArrow = 0;
    view.CompileModelList();
    view.ComputeBoundingRadius();
  }
  ViewerState viewer;
  RecordingNotifier notices;
  HeadlessViewWindow window;
  CCubeView view;
};

void BM_ReadGrid(benchmark::State& state) {
  for (auto _ : state) {
    ModelStore model;
    ReadGrid(model);
    benchmark::DoNotOptimize(model.points.get());
  }
}
BENCHMARK(BM_ReadGrid)->Unit(benchmark::kMillisecond);

void BM_RebuildCornerNormals(benchmark::State& state) {
  ModelStore model;
  ReadGrid(model);
  for (auto _ : state) RebuildCornerNormals(model, kStartupThreshold);
}
BENCHMARK(BM_RebuildCornerNormals)->Unit(benchmark::kMillisecond);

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
    const auto bytes = GridObject();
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
