// Benchmarks of the corner normal rebuild: a 254 x 254 grid, 65,535 triangles,
// and the shapes that once made the smoother quadratic (a fan around one apex,
// the grid with one far point, thousands of places within the tolerance).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#include "geometry/normal_smoother.h"
#include "geometry/normals.h"
#include "view/render_settings.h"

namespace krovane {
namespace {

// Points and polygons gathered before they become a flat model store.
struct Figure {
  std::vector<ModelPoint> points;
  std::vector<std::vector<std::uint32_t>> polygons;
};

ModelStore ToStore(const Figure& figure) {
  ModelStore model;
  model.pointCount = static_cast<std::uint32_t>(figure.points.size());
  model.points = std::make_unique<ModelPoint[]>(figure.points.size());
  std::copy(figure.points.begin(), figure.points.end(), model.points.get());
  model.polygonCount = static_cast<std::uint32_t>(figure.polygons.size());
  model.polygons = std::make_unique<ModelPolygon[]>(figure.polygons.size());
  std::size_t corners = 0;
  for (const auto& polygon : figure.polygons) corners += polygon.size();
  model.cornerCount = static_cast<std::uint32_t>(corners);
  model.cornerPoints = std::make_unique<std::uint32_t[]>(corners);
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < figure.polygons.size(); ++i) {
    model.polygons[i].firstCorner = next;
    model.polygons[i].vertexCount = static_cast<std::uint32_t>(figure.polygons[i].size());
    for (std::uint32_t index : figure.polygons[i]) model.cornerPoints[next++] = index;
  }
  return model;
}

// A model of points from `at(i, j)` on an (n+1) x (m+1) lattice, with a
// quadrilateral per cell, or two triangles per cell when `triangles` is set
// (`drop` cells' last triangles are left out).
ModelStore Lattice(int n, int m, bool triangles, int drop,
                   const std::function<ModelPoint(int, int)>& at) {
  ModelStore model;
  const int row = n + 1;
  model.pointCount = static_cast<std::uint32_t>(row * (m + 1));
  model.points = std::make_unique<ModelPoint[]>(model.pointCount);
  for (int j = 0; j <= m; ++j) {
    for (int i = 0; i <= n; ++i) model.points[j * row + i] = at(i, j);
  }
  const int cells = n * m;
  model.polygonCount = static_cast<std::uint32_t>(triangles ? 2 * cells - drop : cells);
  model.polygons = std::make_unique<ModelPolygon[]>(model.polygonCount);
  model.cornerCount = model.polygonCount * (triangles ? 3u : 4u);
  model.cornerPoints = std::make_unique<std::uint32_t[]>(model.cornerCount);
  std::uint32_t next = 0;
  std::uint32_t corner = 0;
  auto add = [&](std::initializer_list<int> corners) {
    if (next >= model.polygonCount) return;
    ModelPolygon& p = model.polygons[next++];
    p.firstCorner = corner;
    p.vertexCount = static_cast<std::uint32_t>(corners.size());
    for (int c : corners) model.cornerPoints[corner++] = static_cast<std::uint32_t>(c);
  };
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i < n; ++i) {
      const int a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
      if (triangles) {
        add({a, b, c});
        add({a, c, d});
      } else {
        add({a, b, c, d});
      }
    }
  }
  return model;
}

// Whole-number x and y, flat: every corner hashes to bucket 0.
ModelStore UnitGrid() {
  return Lattice(254, 254, false, 0, [](int i, int j) { return ModelPoint{1.0 * i, 1.0 * j, 0}; });
}
// Two units wide around the origin, gently waved.
ModelStore CentredGrid() {
  return Lattice(254, 254, false, 0, [](int i, int j) {
    const double x = -1 + 2.0 * i / 254, y = -1 + 2.0 * j / 254;
    return ModelPoint{x, y, 0.1 * std::sin(3 * x) * std::cos(2 * y)};
  });
}
// 25.4 units wide, a height field.
ModelStore TerrainGrid() {
  return Lattice(254, 254, false, 0, [](int i, int j) {
    return ModelPoint{0.1 * i, 0.1 * j, std::sin(0.05 * i) + std::cos(0.07 * j)};
  });
}
// 128 x 256 cells of two triangles, less one: 65,535 triangles on a sphere.
ModelStore TriangleSphere() {
  return Lattice(256, 128, true, 1, [](int i, int j) {
    const double theta = 3.141592653589793 * (j + 0.5) / 129, phi = 6.283185307179586 * i / 256;
    return ModelPoint{std::sin(theta) * std::cos(phi), std::cos(theta),
                      std::sin(theta) * std::sin(phi)};
  });
}

void Rebuild(benchmark::State& state, ModelStore (*make)()) {
  ModelStore model = make();
  // Chain figures: how the 1000 buckets share the corners.
  auto smoother = CreateSmoother();
  for (std::uint32_t p = 0; p < model.polygonCount; ++p) {
    std::vector<ModelPoint> corners;
    const std::uint32_t* indices = model.CornerPoints(model.polygons[p]);
    for (std::uint32_t c = 0; c < model.polygons[p].vertexCount; ++c) {
      corners.push_back(model.points[indices[c]]);
    }
    smoother->AddPolygon(static_cast<int>(corners.size()), corners.data());
  }
  const std::vector<int> sizes = smoother->BucketSizes();
  double pairs = 0;
  for (int s : sizes) pairs += 0.5 * s * (s - 1.0);
  state.counters["corners"] = static_cast<double>(std::accumulate(sizes.begin(), sizes.end(), 0));
  state.counters["usedBuckets"] =
      static_cast<double>(std::count_if(sizes.begin(), sizes.end(), [](int s) { return s > 0; }));
  state.counters["longestChain"] = *std::max_element(sizes.begin(), sizes.end());
  state.counters["chainPairs"] = pairs;  // what one full rescan of every chain costs

  for (auto _ : state) {
    RebuildCornerNormals(model, SmoothingThreshold(89.0f));
    benchmark::DoNotOptimize(model.cornerNormals.get());
  }
}

// The centred grid and one more triangle, to a point 1,000 units away: the
// tolerance grows to about one unit, so all places of a bucket coincide.
ModelStore GridAndFarPoint() {
  const ModelStore grid = CentredGrid();
  Figure figure;
  figure.points.assign(grid.points.get(), grid.points.get() + grid.pointCount);
  figure.points.push_back({1000, 0, 0});
  for (std::uint32_t p = 0; p < grid.polygonCount; ++p) {
    const ModelPolygon& polygon = grid.polygons[p];
    const std::uint32_t* first = grid.cornerPoints.get() + polygon.firstCorner;
    figure.polygons.emplace_back(first, first + polygon.vertexCount);
  }
  figure.polygons.push_back({0, 1, grid.pointCount});
  return ToStore(figure);
}

// 65,534 triangles around one apex (a cone of radius 1 and height 1): every
// corner at the apex has a normal of its own.
ModelStore Fan() {
  constexpr std::uint32_t kTriangles = 65534;
  Figure figure;
  figure.points.push_back({0, 0, 1});
  for (std::uint32_t i = 0; i < kTriangles; ++i) {
    const double a = 6.283185307179586 * i / kTriangles;
    figure.points.push_back({std::cos(a), std::sin(a), 0});
  }
  for (std::uint32_t i = 0; i < kTriangles; ++i) {
    figure.polygons.push_back({0, i + 1, (i + 1) % kTriangles + 1});
  }
  return ToStore(figure);
}

// 65,534 distinct points, all in one bucket and all within the tolerance of
// each other (a point 2,000 units away makes it 2), joined as a strip of
// triangles. Thousandths a, b of x and y run over 0..255; c for z is chosen
// so that 3a + 5b + 7c is a multiple of 1000 (7 x 143 = 1001). Each
// coordinate sits half a thousandth above its step, a float.
ModelStore Cluster() {
  constexpr std::uint32_t kPoints = 65534;
  Figure figure;
  for (std::uint32_t i = 0; i < kPoints; ++i) {
    const int a = static_cast<int>(i >> 8), b = static_cast<int>(i & 255);
    const int c = (1000 - (3 * a + 5 * b) * 143 % 1000) % 1000;
    auto at = [](int steps) {
      return static_cast<double>(static_cast<float>((steps + 0.5) / 1000));
    };
    figure.points.push_back({at(a), at(b), at(c)});
  }
  figure.points.push_back({2000, 0, 0});
  for (std::uint32_t i = 0; i + 2 < kPoints; ++i) figure.polygons.push_back({i, i + 1, i + 2});
  figure.polygons.push_back({kPoints, 0, 1});
  return ToStore(figure);
}

// The unit cube: what a rebuild costs beyond the work the object asks for.
ModelStore Cube() {
  Figure figure;
  for (int i = 0; i < 8; ++i)
    figure.points.push_back({1.0 * (i & 1), 1.0 * ((i >> 1) & 1), 1.0 * (i >> 2)});
  figure.polygons = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  return ToStore(figure);
}

// One rebuild of the shape at the edge angle state.range(0) (degrees), or the
// start-up threshold for -1.
void Shape(benchmark::State& state, ModelStore (*make)()) {
  ModelStore model = make();
  const float threshold = state.range(0) < 0
                              ? kStartupThreshold
                              : SmoothingThreshold(static_cast<float>(state.range(0)));
  for (auto _ : state) {
    RebuildCornerNormals(model, threshold);
    benchmark::DoNotOptimize(model.cornerNormals.get());
  }
}

// Edge angles 0 and 1 degree, and the start-up threshold 0.51.
void Angles(benchmark::internal::Benchmark* b) {
  b->ArgName("angle")->Arg(0)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Shape, Grid, CentredGrid)->Apply(Angles);
BENCHMARK_CAPTURE(Shape, Fan, Fan)->Apply(Angles);
BENCHMARK_CAPTURE(Shape, GridAndFarPoint, GridAndFarPoint)->Apply(Angles);
BENCHMARK_CAPTURE(Shape, Cluster, Cluster)->Apply(Angles);
BENCHMARK_CAPTURE(Shape, Cube, Cube)->Arg(0)->Arg(-1)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(Rebuild, UnitGrid254, UnitGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rebuild, CentredGrid254, CentredGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rebuild, TerrainGrid254, TerrainGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rebuild, Triangles65535, TriangleSphere)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krovane
