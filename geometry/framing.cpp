// The bounding radius that frames the model for the camera.
#include "geometry/framing.h"

#include <cmath>

namespace krovane {
namespace {

double SquaredDistance(const ModelPoint& a, const ModelPoint& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  const double dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

double ComputeBoundingRadius(const ModelExtents& extents) {
  const ModelPoint* greatest = &extents.maxX;
  const ModelPoint* least = &extents.minX;
  // Squared distances order the same way as distances, so the square root waits until the chosen
  // pair is known.
  double farthest = SquaredDistance(extents.maxX, extents.minX);
  const double y = SquaredDistance(extents.maxY, extents.minY);
  if (y > farthest) {
    farthest = y;
    greatest = &extents.maxY;
    least = &extents.minY;
  }
  // The z pair is compared last, so farthest needs no update here.
  if (SquaredDistance(extents.maxZ, extents.minZ) > farthest) {
    greatest = &extents.maxZ;
    least = &extents.minZ;
  }
  const double mx = (greatest->x + least->x) * 0.5;
  const double my = (greatest->y + least->y) * 0.5;
  const double mz = (greatest->z + least->z) * 0.5;
  const ModelPoint half{greatest->x - mx, greatest->y - my, greatest->z - mz};
  // half runs from the pair's midpoint to greatest; for maxX (2,0,0) and minX (-2,0,0) the
  // midpoint is the origin, half is (2,0,0), and the radius is 1.1 × 2 = 2.2.
  return 1.1 * std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
}

}  // namespace krovane
