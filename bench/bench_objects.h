// Objects generated for the benchmarks, as LWOB bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/lwob_builder.h"

namespace krovane::bench {

// The (columns + 1) x (rows + 1) points of a gently curved sheet centred on
// the origin, row by row.
inline std::vector<test::Vec3f> SheetPoints(int columns, int rows) {
  std::vector<test::Vec3f> points;
  points.reserve(static_cast<std::size_t>((columns + 1) * (rows + 1)));
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= columns; ++i) {
      const float x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(columns);
      const float y = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(rows);
      points.push_back({x, y, 0.25f * std::sin(3.0f * x) * std::cos(3.0f * y)});
    }
  }
  return points;
}

inline std::uint16_t GridIndex(int columns, int i, int j) {
  return static_cast<std::uint16_t>(j * (columns + 1) + i);
}

// A side x side grid of quads on one surface: 254 gives 64,516 quads on
// 65,025 points.
inline test::Bytes QuadGridObject(int side = 254) {
  std::vector<test::LwobPolygon> quads;
  quads.reserve(static_cast<std::size_t>(side * side));
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      quads.push_back({{GridIndex(side, i, j), GridIndex(side, i + 1, j),
                        GridIndex(side, i + 1, j + 1), GridIndex(side, i, j + 1)},
                       1});
    }
  }
  return test::LwobBuilder()
      .SurfaceNames({"Grid"})
      .Points(SheetPoints(side, side))
      .Polygons(quads)
      .Surface("Grid", {test::Colr(200, 200, 200), test::Diff(204)})
      .Build();
}

// The first `count` triangles of a 256 x 128 grid cut into two triangles
// per cell (65,536 in all; 33,153 shared points), on one surface.
inline test::Bytes TriangleObject(int count = 65535) {
  constexpr int kColumns = 256, kRows = 128;
  std::vector<test::LwobPolygon> triangles;
  triangles.reserve(static_cast<std::size_t>(count));
  for (int j = 0; j < kRows; ++j) {
    for (int i = 0; i < kColumns; ++i) {
      const std::uint16_t a = GridIndex(kColumns, i, j), b = GridIndex(kColumns, i + 1, j),
                          c = GridIndex(kColumns, i + 1, j + 1), d = GridIndex(kColumns, i, j + 1);
      triangles.push_back({{a, b, c}, 1});
      triangles.push_back({{a, c, d}, 1});
    }
  }
  triangles.resize(static_cast<std::size_t>(count));
  return test::LwobBuilder()
      .SurfaceNames({"Triangles"})
      .Points(SheetPoints(kColumns, kRows))
      .Polygons(triangles)
      .Surface("Triangles", {test::Colr(90, 160, 220)})
      .Build();
}

}  // namespace krovane::bench
