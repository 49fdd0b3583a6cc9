// The model store: the one loaded object's points, polygons, surfaces and
// extents, in flat arrays (no allocation per polygon).
#pragma once

#include <cstdint>
#include <memory>

namespace krovane {

// A point as stored: the file's x and y, the file's z negated. Three doubles
// and nothing else, so an array of points can be handed to glVertex3dv.
struct ModelPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};
static_assert(sizeof(ModelPoint) == 3 * sizeof(double));
using ModelNormal = ModelPoint;

// One polygon: its corners are corners [firstCorner, firstCorner + vertexCount)
// of the store's corner arrays.
struct ModelPolygon {
  std::uint32_t firstCorner = 0;
  std::uint32_t vertexCount = 0;
  ModelNormal faceNormal;          // only for vertexCount > 2
  std::uint32_t surfaceIndex = 0;  // index into the surface table; outside it: default surface
};

struct ModelSurface {
  char name[64] = {};
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, diffuse level
  float specular = 0.0f;
  float glossiness = 0.0f;
};

struct ModelExtents {
  ModelPoint maxX, minX, maxY, minY, maxZ, minZ;
  double spanX = 0.0, spanY = 0.0, spanZ = 0.0;
};

// The loaded object. Every array holds exactly as many entries as its count
// says (an array may be allocated with a count of 0). Whoever fills the store
// keeps it whole: the polygons' corner ranges lie inside [0, cornerCount) one
// after another, and every entry of cornerPoints is below pointCount, so
// consumers may index without checks. Surface indices are checked by
// Surface(). Counts and indices are 32-bit so that no reader is capped.
struct ModelStore {
  std::unique_ptr<ModelPoint[]> points;  // pointCount entries
  std::uint32_t pointCount = 0;
  std::unique_ptr<ModelPolygon[]> polygons;  // polygonCount entries
  std::uint32_t polygonCount = 0;
  std::unique_ptr<std::uint32_t[]> cornerPoints;  // cornerCount point indices, polygon by polygon
  std::unique_ptr<ModelNormal[]>
      cornerNormals;  // cornerCount entries; null until the first rebuild
  std::uint32_t cornerCount = 0;
  std::unique_ptr<ModelSurface[]> surfaces;  // surfaceCount entries
  std::uint32_t surfaceCount = 0;
  ModelExtents extents;

  // The surface a polygon is drawn with: its entry in the surface table, or
  // the default surface (white, no specular) when its index lies outside.
  const ModelSurface& Surface(std::uint32_t surfaceIndex) const;
  // Releases every array and zeroes every count; the extents stay.
  void Release();

  // The point indices and the corner normals of one polygon (the normals
  // only while cornerNormals is held, else null).
  const std::uint32_t* CornerPoints(const ModelPolygon& polygon) const {
    return cornerPoints ? cornerPoints.get() + polygon.firstCorner : nullptr;
  }
  const ModelNormal* CornerNormals(const ModelPolygon& polygon) const {
    return cornerNormals ? cornerNormals.get() + polygon.firstCorner : nullptr;
  }
};

inline const ModelSurface& ModelStore::Surface(std::uint32_t surfaceIndex) const {
  static const ModelSurface kDefault;
  return surfaceIndex < surfaceCount ? surfaces[surfaceIndex] : kDefault;
}

inline void ModelStore::Release() {
  points.reset();
  pointCount = 0;
  polygons.reset();
  polygonCount = 0;
  cornerPoints.reset();
  cornerNormals.reset();
  cornerCount = 0;
  surfaces.reset();
  surfaceCount = 0;
}

}  // namespace krovane
