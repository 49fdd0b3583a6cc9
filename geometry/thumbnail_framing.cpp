// Framing of a whole object for a thumbnail.
#include "geometry/thumbnail_framing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace krovane {

namespace {

// The view's eye distance for a radius: 3 R + R x 0.1, with 0.1 the
// single-precision constant, rounded to a float as the view stores it.
double EyeDistance(double radius) {
  return static_cast<float>(3.0 * radius + radius * static_cast<double>(0.1f));
}

// For screen offsets a[i] at depths d[i] (all d > 0): the shift p that
// minimises the largest |a[i] + p| / d[i], and that smallest value (the
// tangent of the half-angle the points need). The largest of (a + p) / d
// grows with p and the largest of -(a + p) / d falls, so the optimum is
// where they meet; bisection finds it within the bracket [-bound, bound].
std::pair<double, double> CentreAndHalfTangent(const std::vector<double>& a,
                                               const std::vector<double>& d, double bound) {
  auto edges = [&](double p) {
    double right = -HUGE_VAL, left = -HUGE_VAL;
    for (std::size_t i = 0; i < a.size(); ++i) {
      right = std::max(right, (a[i] + p) / d[i]);
      left = std::max(left, -(a[i] + p) / d[i]);
    }
    return std::pair{right, left};
  };
  double low = -bound, high = bound;
  for (int step = 0; step < 48; ++step) {
    const double mid = 0.5 * (low + high);
    const auto [right, left] = edges(mid);
    (right < left ? low : high) = mid;
  }
  const double p = 0.5 * (low + high);
  const auto [right, left] = edges(p);
  return {p, std::max(right, left)};
}

}  // namespace

std::optional<ObjectFraming> FrameObject(const ModelPoint* points, std::uint32_t count,
                                         const ModelExtents& extents, const double rotation[16],
                                         float aspectRatio, double fill) {
  if (points == nullptr || count == 0 || !(aspectRatio > 0.0f) || !(fill > 0.0 && fill <= 1.0)) {
    return std::nullopt;
  }
  // The centre the view turns about (the middle of the extents' box).
  const double cx = extents.minX.x + 0.5 * extents.spanX;
  const double cy = extents.minY.y + 0.5 * extents.spanY;
  const double cz = extents.minZ.z + 0.5 * extents.spanZ;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(cz)) return std::nullopt;

  // Eye-space offsets from the centre after the turn.
  std::vector<double> x(count), y(count), z(count);
  double radius = 0.0;
  const double* m = rotation;
  for (std::uint32_t i = 0; i < count; ++i) {
    const double px = points[i].x - cx, py = points[i].y - cy, pz = points[i].z - cz;
    x[i] = m[0] * px + m[4] * py + m[8] * pz + m[12];
    y[i] = m[1] * px + m[5] * py + m[9] * pz + m[13];
    z[i] = m[2] * px + m[6] * py + m[10] * pz + m[14];
    const double distance = std::sqrt(x[i] * x[i] + y[i] * y[i] + z[i] * z[i]);
    if (!std::isfinite(distance)) return std::nullopt;
    radius = std::max(radius, distance);
  }
  if (!(radius > 0.0)) return std::nullopt;

  const double eye = EyeDistance(radius);
  std::vector<double> depth(count);
  for (std::uint32_t i = 0; i < count; ++i) depth[i] = eye - z[i];  // 2.1 R to 4.1 R

  const auto [panX, tanX] = CentreAndHalfTangent(x, depth, radius);
  const auto [panY, tanY] = CentreAndHalfTangent(y, depth, radius);
  // The vertical half-angle that holds both directions, with the margin;
  // never 0, which the projection cannot take (an object seen end-on).
  const double half = std::max({tanY, tanX / static_cast<double>(aspectRatio), 1e-6}) / fill;
  ObjectFraming framing;
  framing.boundingRadius = radius;
  framing.panX = panX;
  framing.panY = panY;
  framing.fieldOfView = static_cast<float>(2.0 * std::atan(half) * 57.295779513082323);
  return framing;
}

}  // namespace krovane
