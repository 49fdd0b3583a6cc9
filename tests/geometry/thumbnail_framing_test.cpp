// Framing a whole turned object to fill a picture.
#include "geometry/thumbnail_framing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace krovane {
namespace {

// Extents as far as the centring needs them: the box's least corner and
// spans.
ModelExtents BoxOf(const std::vector<ModelPoint>& points) {
  ModelExtents e;
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const ModelPoint& p : points) {
    const double c[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
  }
  e.minX.x = lo[0];
  e.minY.y = lo[1];
  e.minZ.z = lo[2];
  e.spanX = hi[0] - lo[0];
  e.spanY = hi[1] - lo[1];
  e.spanZ = hi[2] - lo[2];
  return e;
}

// Rx(tilt) Ry(turn), column-major.
std::vector<double> Turned(double turn, double tilt) {
  const double b = turn * M_PI / 180, a = tilt * M_PI / 180;
  const double cb = std::cos(b), sb = std::sin(b), ca = std::cos(a), sa = std::sin(a);
  return {cb, sa * sb, -ca * sb, 0, 0, ca, sa, 0, sb, -sa * cb, ca * cb, 0, 0, 0, 0, 1};
}

struct Case {
  std::string name;
  std::vector<ModelPoint> points;
  double turn, tilt;
  float aspect;
};

// The points projected as the view projects them with this framing, in
// normalised device x and y, and the points' distances from the centre.
struct Projection {
  double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
  double farthest = 0.0;
  double nearestDepth = HUGE_VAL, farthestDepth = 0.0;
};

Projection Project(const Case& c, const ObjectFraming& f) {
  const ModelExtents e = BoxOf(c.points);
  const double centre[3] = {e.minX.x + 0.5 * e.spanX, e.minY.y + 0.5 * e.spanY,
                            e.minZ.z + 0.5 * e.spanZ};
  const std::vector<double> m = Turned(c.turn, c.tilt);
  const double eye =
      static_cast<float>(3.0 * f.boundingRadius + f.boundingRadius * static_cast<double>(0.1f));
  const double t = std::tan(f.fieldOfView / 2.0 * M_PI / 180.0);
  Projection p;
  for (const ModelPoint& q : c.points) {
    const double v[3] = {q.x - centre[0], q.y - centre[1], q.z - centre[2]};
    const double x = m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + f.panX;
    const double y = m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + f.panY;
    const double depth = eye - (m[2] * v[0] + m[6] * v[1] + m[10] * v[2]);
    const double nx = x / depth / (t * c.aspect), ny = y / depth / t;
    p.left = std::min(p.left, nx), p.right = std::max(p.right, nx);
    p.bottom = std::min(p.bottom, ny), p.top = std::max(p.top, ny);
    p.farthest = std::max(p.farthest, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    p.nearestDepth = std::min(p.nearestDepth, depth);
    p.farthestDepth = std::max(p.farthestDepth, depth);
  }
  return p;
}

std::vector<ModelPoint> Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  std::vector<ModelPoint> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0});
  return v;
}

TEST(ObjectFraming, FillsTheTighterDirectionCentredAndInsideTheClippingRange) {
  // A cube (whose diagonal the viewer's own radius estimate undershoots), a
  // long bar away from the origin, and an uneven cloud whose box centre is
  // not the middle of its picture.
  const Case cases[] = {
      {"cube three-quarter", Box(0, 0, 0, 1, 1, 1), 45, 30, 1.0f},
      {"cube front", Box(0, 0, 0, 1, 1, 1), 0, 0, 1.0f},
      {"bar wide picture", Box(100, 5, -3, 110, 6, -2), 45, 30, 2.0f},
      {"bar tall picture", Box(100, 5, -3, 110, 6, -2), 45, 30, 0.5f},
      {"uneven cloud",
       {{0, 0, 0}, {4, 0, 0}, {0, 0.5, 0}, {0, 0, 3}, {0.2, 0.1, 0.3}, {-1, 2, 1}},
       45,
       30,
       1.0f},
  };
  constexpr double kFill = 0.9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> rotation = Turned(c.turn, c.tilt);
    const auto f = FrameObject(c.points.data(), static_cast<std::uint32_t>(c.points.size()),
                               BoxOf(c.points), rotation.data(), c.aspect, kFill);
    ASSERT_TRUE(f.has_value());
    const Projection p = Project(c, *f);
    EXPECT_NEAR(f->boundingRadius, p.farthest, 1e-9 * p.farthest);
    // Inside the view's near (2 R) and far (4.2 R) planes.
    EXPECT_GT(p.nearestDepth, 2.0 * f->boundingRadius);
    EXPECT_LT(p.farthestDepth, 4.2 * f->boundingRadius);
    // Centred along both directions, within the fill along both, and
    // filling it along one.
    EXPECT_NEAR(p.left, -p.right, 1e-6);
    EXPECT_NEAR(p.bottom, -p.top, 1e-6);
    EXPECT_LE(std::max(p.right, p.top), kFill + 1e-6);
    EXPECT_NEAR(std::max(p.right, p.top), kFill, 1e-5);
  }
}

TEST(ObjectFraming, NothingToFrame) {
  const std::vector<double> rotation = Turned(45, 30);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<ModelPoint>> cases = {
      {}, {{1, 2, 3}}, {{1, 2, 3}, {1, 2, 3}}, {{0, 0, 0}, {nan, 0, 0}}, {{0, 0, 0}, {0, inf, 0}},
  };
  for (const auto& points : cases) {
    SCOPED_TRACE(points.size());
    const ModelExtents box = points.empty() ? ModelExtents{} : BoxOf(points);
    EXPECT_FALSE(FrameObject(points.data(), static_cast<std::uint32_t>(points.size()), box,
                             rotation.data(), 1.0f, 0.9)
                     .has_value());
  }
}

}  // namespace
}  // namespace krovane
