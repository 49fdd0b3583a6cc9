// Models built in memory for the view's tests.
#include "tests/view/view_fixture.h"

#include <algorithm>
#include <cmath>

namespace krovane::test {

namespace {

ModelNormal FaceNormal(const ModelPoint& p0, const ModelPoint& p1, const ModelPoint& p2) {
  const ModelPoint a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  const ModelPoint b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
  ModelPoint n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length > 0) n = {n.x / length, n.y / length, n.z / length};
  return n;
}

}  // namespace

void ModelBuilder::Build(ModelStore& model,
                         const std::vector<std::vector<ModelNormal>>& cornerNormals) const {
  model.Release();
  model.pointCount = static_cast<std::uint32_t>(points_.size());
  model.points = std::make_unique<ModelPoint[]>(points_.size());
  std::copy(points_.begin(), points_.end(), model.points.get());

  ModelExtents& e = model.extents;
  e.maxX = e.maxY = e.maxZ = {-1e6, -1e6, -1e6};
  e.minX = e.minY = e.minZ = {1e6, 1e6, 1e6};
  for (const ModelPoint& p : points_) {
    if (p.x > e.maxX.x) e.maxX = p;
    if (p.x < e.minX.x) e.minX = p;
    if (p.y > e.maxY.y) e.maxY = p;
    if (p.y < e.minY.y) e.minY = p;
    if (p.z > e.maxZ.z) e.maxZ = p;
    if (p.z < e.minZ.z) e.minZ = p;
  }
  e.spanX = e.maxX.x - e.minX.x;
  e.spanY = e.maxY.y - e.minY.y;
  e.spanZ = e.maxZ.z - e.minZ.z;

  model.polygonCount = static_cast<std::int32_t>(polygons_.size());
  model.polygons = std::make_unique<ModelPolygon[]>(polygons_.size());
  for (std::size_t i = 0; i < polygons_.size(); ++i) {
    const Poly& source = polygons_[i];
    ModelPolygon& p = model.polygons[i];
    p.vertexCount = static_cast<std::uint16_t>(source.indices.size());
    p.pointIndices = std::make_unique<std::uint16_t[]>(source.indices.size());
    std::copy(source.indices.begin(), source.indices.end(), p.pointIndices.get());
    p.surfaceIndex = source.surface;
    if (p.vertexCount > 2) {
      p.faceNormal = FaceNormal(points_[source.indices[0]], points_[source.indices[1]],
                                points_[source.indices[2]]);
    }
    p.cornerNormals = std::make_unique<ModelNormal[]>(p.vertexCount);
    for (std::uint16_t j = 0; j < p.vertexCount; ++j) {
      p.cornerNormals[j] = i < cornerNormals.size()
                               ? cornerNormals[i][j]
                               : ModelNormal{-p.faceNormal.x, -p.faceNormal.y, -p.faceNormal.z};
    }
  }
  model.surfaceCount = static_cast<std::uint32_t>(surfaces_.size());
  if (!surfaces_.empty()) {
    model.surfaces = std::make_unique<ModelSurface[]>(surfaces_.size());
    std::copy(surfaces_.begin(), surfaces_.end(), model.surfaces.get());
  }
}

}  // namespace krovane::test
