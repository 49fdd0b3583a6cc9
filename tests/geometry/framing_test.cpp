// The bounding radius from the extreme points.
#include "geometry/framing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace krovane {
namespace {

// Each case expects 1.1 times half the longest of the three extreme-point pairs' distances; e.g.
// maxX (1,0,0) and minX (-1,0,0) lie 2 apart, giving 1.1.
TEST(ComputeBoundingRadius, FollowsTheFarthestPairOfExtremePoints) {
  struct Case {
    const char* what;
    ModelExtents extents;  // maxX, minX, maxY, minY, maxZ, minZ
    double radius;
  };
  const double seed = 1000000.0;
  // High and low are the crossed seeds an empty point list leaves as extents; they lie
  // 2·sqrt(3)·seed apart, so the expected radius is 1.1·sqrt(3)·seed.
  const ModelPoint high{-seed, -seed, -seed}, low{seed, seed, seed};
  const Case cases[] = {
      {"two points on x", {{1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 1.1},
      {"unit cube, x pair wins the tie",
       {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
       0.55},
      {"pairs measure whole points",
       {{3, 4, 0}, {0, 0, 0}, {3, 4, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
       2.75},
      {"z pair farthest", {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, -5}}, 5.5},
      {"arrow figure",
       {{0.15, 0.15, 0},
        {-0.15, 0.15, 0},
        {0, 0.3, 0},
        {-0.05, -0.3, 0},
        {-0.05, -0.3, 0},
        {-0.05, -0.3, 0}},
       1.1 * std::sqrt(0.3625) / 2},
      {"empty point list keeps the seeds",
       {high, low, high, low, high, low},
       1.1 * std::sqrt(3.0) * seed},
      {"one point", {{2, 3, 4}, {2, 3, 4}, {2, 3, 4}, {2, 3, 4}, {2, 3, 4}, {2, 3, 4}}, 0.0},
  };
  for (const Case& c : cases) {
    // The tolerance grows with the radius, so the seeded case near 1.9e6 is allowed about 1.9e-6.
    EXPECT_NEAR(ComputeBoundingRadius(c.extents), c.radius, 1e-12 * (1 + c.radius)) << c.what;
  }
}

}  // namespace
}  // namespace krovane
