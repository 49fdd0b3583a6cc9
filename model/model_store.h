// The model store: the one loaded object's points, polygons, surfaces and
// extents.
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

struct ModelPolygon {
  std::uint16_t vertexCount = 0;
  std::unique_ptr<std::uint16_t[]> pointIndices;  // vertexCount entries
  ModelNormal faceNormal;                          // only for vertexCount > 2
  std::unique_ptr<ModelNormal[]> cornerNormals;    // null until the first rebuild
  std::uint16_t surfaceIndex = 0;                  // |file surface number| - 1
};

struct ModelSurface {
  char name[64] = {};
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, diffuse level
  float specular = 0.0f;
  float glossiness = 0.0f;
};

struct ModelExtents {
  ModelPoint maxX, minX, maxY, minY, maxZ, minZ;
  double spanX = 0.0;
  double spanY = 0.0;
  double spanZ = 0.0;
};

// The loaded object. The counts are kept so that every index can be checked;
// after a successful read every polygon's point indices are below
// pointCount (the reader drops polygons that break this), so consumers may
// index points without checks. Surface indices are checked by Surface().
struct ModelStore {
  std::unique_ptr<ModelPoint[]> points;  // null while no point list is held
  std::uint32_t pointCount = 0;
  std::unique_ptr<ModelPolygon[]> polygons;
  std::int32_t polygonCount = 0;
  std::unique_ptr<ModelSurface[]> surfaces;  // null when the file has no SRFS
  std::uint32_t surfaceCount = 0;
  ModelExtents extents;

  // The surface a polygon is drawn with: its entry in the surface table, or
  // the default surface when its index lies outside the table.
  const ModelSurface& Surface(std::uint16_t surfaceIndex) const {
    static const ModelSurface kDefault;
    return surfaceIndex < surfaceCount ? surfaces[surfaceIndex] : kDefault;
  }

  // Releases every array (points, polygons with their arrays, surfaces);
  // the extents stay.
  void Release() {
    points.reset();
    pointCount = 0;
    polygons.reset();
    polygonCount = 0;
    surfaces.reset();
    surfaceCount = 0;
  }
};

}  // namespace krovane
