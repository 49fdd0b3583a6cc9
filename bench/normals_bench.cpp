// Benchmarks of the corner normal rebuild on a 254 x 254 grid and 65,535 triangles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

#include "geometry/normal_smoother.h"
#include "geometry/normals.h"
#include "view/render_settings.h"

namespace krovane {
namespace {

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

BENCHMARK_CAPTURE(Rebuild, UnitGrid254, UnitGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rebuild, CentredGrid254, CentredGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rebuild, TerrainGrid254, TerrainGrid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Rebuild, Triangles65535, TriangleSphere)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krovane
