// Benchmarks of the corner normal rebuild: a 254 x 254 grid, 65,535 triangles,
// and the shapes that once made the smoother quadratic (a fan around one apex,
// the grid with one far point, thousands of places within the tolerance).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#include "geometry/normal_smoother.h"
#include "geometry/normals.h"
#include "view/render_settings.h"

namespace krovane {
namespace {

// The model store's point index type.
using PointIndex = std::remove_reference_t<decltype(std::declval<ModelPolygon&>().pointIndices[0])>;

// Sets polygon `p` of the model to the given corners.
void SetPolygon(ModelPolygon& p, std::initializer_list<int> corners) {
  p.vertexCount = static_cast<std::uint16_t>(corners.size());
  p.pointIndices = std::make_unique<PointIndex[]>(corners.size());
  std::transform(corners.begin(), corners.end(), p.pointIndices.get(),
                 [](int c) { return static_cast<PointIndex>(c); });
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
  model.polygonCount = triangles ? 2 * cells - drop : cells;
  model.polygons = std::make_unique<ModelPolygon[]>(static_cast<std::size_t>(model.polygonCount));
  int next = 0;
  auto add = [&](std::initializer_list<int> corners) {
    if (next < model.polygonCount) SetPolygon(model.polygons[next++], corners);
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
  for (int p = 0; p < model.polygonCount; ++p) {
    std::vector<ModelPoint> corners;
    for (int c = 0; c < model.polygons[p].vertexCount; ++c) {
      corners.push_back(model.points[model.polygons[p].pointIndices[c]]);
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
    benchmark::DoNotOptimize(model.polygons[0].cornerNormals.get());
  }
}

// A model of `points` and `polygons` polygons, the polygons still to be set.
ModelStore Empty(int points, int polygons) {
  ModelStore model;
  model.pointCount = static_cast<std::uint32_t>(points);
  model.points = std::make_unique<ModelPoint[]>(static_cast<std::size_t>(points));
  model.polygonCount = polygons;
  model.polygons = std::make_unique<ModelPolygon[]>(static_cast<std::size_t>(polygons));
  return model;
}

// The centred grid and one more triangle, to a point 1,000 units away: the
// tolerance grows to about one unit, so all places of a bucket coincide.
ModelStore GridAndFarPoint() {
  ModelStore grid = CentredGrid();
  ModelStore model = Empty(static_cast<int>(grid.pointCount) + 1, grid.polygonCount + 1);
  std::copy_n(grid.points.get(), grid.pointCount, model.points.get());
  model.points[grid.pointCount] = {1000, 0, 0};
  for (int p = 0; p < grid.polygonCount; ++p) model.polygons[p] = std::move(grid.polygons[p]);
  SetPolygon(model.polygons[grid.polygonCount], {0, 1, static_cast<int>(grid.pointCount)});
  return model;
}

// 65,534 triangles around one apex (a cone of radius 1 and height 1): every
// corner at the apex has a normal of its own.
ModelStore Fan() {
  constexpr int kTriangles = 65534;
  ModelStore model = Empty(kTriangles + 1, kTriangles);
  model.points[0] = {0, 0, 1};
  for (int i = 0; i < kTriangles; ++i) {
    const double a = 6.283185307179586 * i / kTriangles;
    model.points[i + 1] = {std::cos(a), std::sin(a), 0};
  }
  for (int i = 0; i < kTriangles; ++i) {
    SetPolygon(model.polygons[i], {0, i + 1, (i + 1) % kTriangles + 1});
  }
  return model;
}

// 65,534 distinct points, all in one bucket and all within the tolerance of
// each other (a point 2,000 units away makes it 2), joined as a strip of
// triangles. Thousandths a, b of x and y run over 0..255; c for z is chosen
// so that 3a + 5b + 7c is a multiple of 1000 (7 x 143 = 1001). Each
// coordinate sits half a thousandth above its step, a float.
ModelStore Cluster() {
  constexpr int kPoints = 65534;
  ModelStore model = Empty(kPoints + 1, kPoints - 2 + 1);
  for (int i = 0; i < kPoints; ++i) {
    const int a = i >> 8, b = i & 255, c = (1000 - (3 * a + 5 * b) * 143 % 1000) % 1000;
    auto at = [](int steps) {
      return static_cast<double>(static_cast<float>((steps + 0.5) / 1000));
    };
    model.points[i] = {at(a), at(b), at(c)};
  }
  model.points[kPoints] = {2000, 0, 0};
  for (int i = 0; i + 2 < kPoints; ++i) SetPolygon(model.polygons[i], {i, i + 1, i + 2});
  SetPolygon(model.polygons[kPoints - 2], {kPoints, 0, 1});
  return model;
}

// The unit cube: what a rebuild costs beyond the work the object asks for.
ModelStore Cube() {
  ModelStore model = Empty(8, 6);
  for (int i = 0; i < 8; ++i)
    model.points[i] = {1.0 * (i & 1), 1.0 * ((i >> 1) & 1), 1.0 * (i >> 2)};
  const std::initializer_list<int> faces[] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                              {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (int f = 0; f < 6; ++f) SetPolygon(model.polygons[f], faces[f]);
  return model;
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
    benchmark::DoNotOptimize(model.polygons[0].cornerNormals.get());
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
