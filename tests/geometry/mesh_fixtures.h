// Small meshes for the smoother tests, and their conversion to a model store.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "model/model_store.h"

namespace krovane::test {

struct Mesh {
  std::vector<ModelPoint> points;
  std::vector<std::vector<std::uint32_t>> polygons;

  std::uint16_t Add(double x, double y, double z) {
    points.push_back({x, y, z});
    return static_cast<std::uint16_t>(points.size() - 1);
  }
  // The corner positions of polygon i.
  std::vector<ModelPoint> Corners(std::size_t i) const {
    std::vector<ModelPoint> corners;
    for (std::uint32_t index : polygons[i]) corners.push_back(points[index]);
    return corners;
  }
};

inline ModelStore ToModel(const Mesh& mesh) {
  ModelStore model;
  model.pointCount = static_cast<std::uint32_t>(mesh.points.size());
  model.points = std::make_unique<ModelPoint[]>(mesh.points.size());
  for (std::size_t i = 0; i < mesh.points.size(); ++i) model.points[i] = mesh.points[i];
  model.polygonCount = static_cast<std::uint32_t>(mesh.polygons.size());
  model.polygons = std::make_unique<ModelPolygon[]>(mesh.polygons.size());
  std::size_t corners = 0;
  for (const auto& polygon : mesh.polygons) corners += polygon.size();
  model.cornerCount = static_cast<std::uint32_t>(corners);
  model.cornerPoints = std::make_unique<std::uint32_t[]>(corners);
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < mesh.polygons.size(); ++i) {
    ModelPolygon& polygon = model.polygons[i];
    polygon.firstCorner = next;
    polygon.vertexCount = static_cast<std::uint32_t>(mesh.polygons[i].size());
    for (std::uint32_t index : mesh.polygons[i]) model.cornerPoints[next++] = index;
  }
  return model;
}

// The unit cube (0..1 on each axis) as six quadrilaterals facing outwards.
inline Mesh Cube() {
  Mesh mesh;
  for (int i = 0; i < 8; ++i) mesh.Add(i & 1, (i >> 1) & 1, (i >> 2) & 1);
  mesh.polygons = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                   {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  return mesh;
}

// An n x n grid of quadrilaterals over `size` units, its points moved by up to
// `jitter` on every axis (jitter 0 gives a flat grid).
inline Mesh JitteredGrid(int n, double size, double jitter, unsigned seed) {
  Mesh mesh;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> offset(-jitter, jitter);
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      mesh.Add(size * i / n + offset(random), size * j / n + offset(random), offset(random));
    }
  }
  const int row = n + 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const auto a = static_cast<std::uint16_t>(j * row + i);
      mesh.polygons.push_back({a, static_cast<std::uint16_t>(a + 1),
                               static_cast<std::uint16_t>(a + row + 1),
                               static_cast<std::uint16_t>(a + row)});
    }
  }
  return mesh;
}

// A sphere of `radius` from `rings` x `segments` quadrilaterals, with
// triangles at the poles; the seam's points are repeated so that corners
// meet by position only.
inline Mesh Sphere(int rings, int segments, double radius) {
  Mesh mesh;
  const double pi = std::numbers::pi;
  for (int r = 0; r <= rings; ++r) {
    for (int s = 0; s <= segments; ++s) {
      const double theta = pi * r / rings;
      const double phi = 2 * pi * s / segments;
      mesh.Add(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
               radius * std::sin(theta) * std::sin(phi));
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const auto a = static_cast<std::uint16_t>(r * row + s);
      const auto b = static_cast<std::uint16_t>(a + 1);
      const auto c = static_cast<std::uint16_t>(a + row + 1);
      const auto d = static_cast<std::uint16_t>(a + row);
      if (r == 0) {
        mesh.polygons.push_back({a, c, d});
      } else if (r == rings - 1) {
        mesh.polygons.push_back({a, b, d});
      } else {
        mesh.polygons.push_back({a, b, c, d});
      }
    }
  }
  return mesh;
}

// `count` triangles whose corners are drawn from a few cluster centres, each
// moved by one of a handful of offsets around `spread`, so that positions
// coincide exactly, nearly, and just not. Two far points fix the box at
// +-`half` on every axis.
inline Mesh ClusteredTriangles(int count, double half, double spread, unsigned seed) {
  Mesh mesh;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> where(-half, half);
  std::vector<ModelPoint> centres(40);
  for (ModelPoint& c : centres) c = {where(random), where(random), where(random)};
  const double offsets[] = {
      0.0,     0.0,          0.5 * spread, 0.999 * spread, spread, 1.001 * spread,
      -spread, 2.5 * spread, 0.0004,       -0.0011};
  std::uniform_int_distribution<std::size_t> pickCentre(0, centres.size() - 1);
  std::uniform_int_distribution<std::size_t> pickOffset(0, std::size(offsets) - 1);
  auto corner = [&] {
    const ModelPoint& c = centres[pickCentre(random)];
    return mesh.Add(c.x + offsets[pickOffset(random)], c.y + offsets[pickOffset(random)],
                    c.z + offsets[pickOffset(random)]);
  };
  mesh.polygons.push_back({mesh.Add(-half, -half, -half), mesh.Add(half, half, half)});
  for (int i = 0; i < count; ++i) mesh.polygons.push_back({corner(), corner(), corner()});
  return mesh;
}

}  // namespace krovane::test
