// Tests of the corner normal rebuild: edge angles, degenerate polygons, out of memory.
#include "geometry/normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "geometry/normal_smoother.h"
#include "tests/geometry/mesh_fixtures.h"
#include "tests/support/allocation_failures.h"
#include "view/render_settings.h"

namespace krovane {
namespace {

using test::Mesh;

// Looks up a corner through the model's own per-polygon view of its corner normals, so each check
// reads the same array the rebuild wrote.
const ModelNormal& Corner(const ModelStore& model, int polygon, int corner) {
  return model.CornerNormals(model.polygons[polygon])[corner];
}

// Works the face normal out from the mesh with the smoother's own formula, apart from the model,
// so exact comparisons follow the same arithmetic.
ModelNormal OwnFaceNormal(const Mesh& mesh, std::size_t polygon) {
  const std::vector<ModelPoint> corners = mesh.Corners(polygon);
  return SmootherFaceNormal(static_cast<int>(corners.size()), corners.data());
}

// Compares exactly, not within a tolerance: the rebuild must reproduce the smoother's arithmetic,
// and EXPECT_EQ on doubles counts 0.0 and -0.0 as equal.
void ExpectEqual(const ModelNormal& a, const ModelNormal& b, const char* what) {
  EXPECT_EQ(a.x, b.x) << what;
  EXPECT_EQ(a.y, b.y) << what;
  EXPECT_EQ(a.z, b.z) << what;
}

TEST(SmoothingThreshold, IsLinearInTheAngle) {
  // Linear from 1 at 0 degrees to 0.5 at 90, so 89 degrees gives 1 - 89/180 = 0.50556.
  EXPECT_NEAR(SmoothingThreshold(89.0f), 0.50556f, 1e-5f);
  EXPECT_EQ(SmoothingThreshold(0.0f), 1.0f);
  EXPECT_EQ(SmoothingThreshold(90.0f), 0.5f);
  EXPECT_LT(SmoothingThreshold(180.0f), 0.0f);
  // Float rounding leaves 180 degrees just below zero, which is why a dot product of exactly 0
  // passes the strict greater-than angle test later.
  EXPECT_NEAR(SmoothingThreshold(180.0f), -2.42e-8f, 0.01e-8f);
  // The start-up value sits above the 89-degree threshold; the hinge test below depends on that
  // gap.
  EXPECT_EQ(kStartupThreshold, 0.51f);
}

TEST(RebuildCornerNormals, CubeByEdgeAngle) {
  const Mesh cube = test::Cube();
  const double third = 1.0 / std::sqrt(3.0);
  for (float angle : {0.0f, 89.0f, 180.0f}) {
    SCOPED_TRACE(angle);
    ModelStore model = test::ToModel(cube);
    RebuildCornerNormals(model, SmoothingThreshold(angle));
    // The faces turn outwards by the right-hand rule; the smoother's Newell
    // sum points the other way, inwards (face 0 lies at z = 0).
    ExpectEqual(OwnFaceNormal(cube, 0), ModelNormal{0, 0, 1}, "inwards");
    // The expected corner is the offset from the cube's centre times -1, to match the inward
    // Newell sum: corner (1, 0, 1) gives (-1, 1, -1)/sqrt(3).
    const double side = -1.0;
    for (int p = 0; p < 6; ++p) {
      for (int c = 0; c < 4; ++c) {
        const ModelNormal& n = Corner(model, p, c);
        // At 0 and 89 degrees the thresholds 1 and 0.50556 both exceed the dot product 0 of
        // perpendicular faces, so no corner groups.
        if (angle < 180.0f) {
          // 90 degree edges: nothing is smoothed.
          ExpectEqual(n, OwnFaceNormal(cube, p), "own face normal");
        } else {
          // The three faces at the corner, averaged: 1/sqrt(3) pointing outwards.
          const ModelPoint& at = cube.points[cube.polygons[p][c]];
          EXPECT_DOUBLE_EQ(n.x, side * (at.x - 0.5) * 2 * third);
          EXPECT_DOUBLE_EQ(n.y, side * (at.y - 0.5) * 2 * third);
          EXPECT_DOUBLE_EQ(n.z, side * (at.z - 0.5) * 2 * third);
        }
      }
    }
  }
}

TEST(RebuildCornerNormals, StartupThresholdAndDefaultAngleDifferNear60Degrees) {
  // Two quadrilaterals hinged on the y axis whose normals are 59.5 degrees
  // apart (dot 0.5075): above 89 degrees' 0.50556, below the start-up 0.51.
  Mesh m;
  // The hinge angle: cos(59.5 degrees) is about 0.5075, which falls between the two thresholds.
  const double a = 59.5 * std::numbers::pi / 180;
  const auto p0 = m.Add(0, 0, 0), p1 = m.Add(0, 1, 0);
  // The first quadrilateral lies in z = 0 on the negative x side; the second swings by a about the
  // y axis, so both normals lie in the xz plane.
  m.polygons = {{p0, m.Add(-1, 0, 0), m.Add(-1, 1, 0), p1},
                {p0, p1, m.Add(std::cos(a), 1, std::sin(a)), m.Add(std::cos(a), 0, std::sin(a))}};
  ModelStore startup = test::ToModel(m);
  RebuildCornerNormals(startup, kStartupThreshold);
  ExpectEqual(Corner(startup, 0, 0), OwnFaceNormal(m, 0), "start-up keeps the face normal");
  ModelStore interactive = test::ToModel(m);
  RebuildCornerNormals(interactive, SmoothingThreshold(89.0f));
  // Corners on the shared edge, p0 and p1, take one averaged normal when the dot product passes.
  ExpectEqual(Corner(interactive, 0, 0), Corner(interactive, 1, 0), "89 degrees smooths");
  ExpectEqual(Corner(interactive, 0, 3), Corner(interactive, 1, 1), "89 degrees smooths");
  // The average of two normals in the xz plane has no y part.
  EXPECT_NEAR(Corner(interactive, 0, 0).y, 0.0, 1e-15);
  EXPECT_NE(Corner(interactive, 0, 0).x, OwnFaceNormal(m, 0).x);
}

TEST(RebuildCornerNormals, OnePolygonGetsItsUnitNormalEverywhere) {
  // A pentagon in the plane z = x: normal +-(1, 0, -1)/sqrt(2).
  Mesh m;
  m.polygons = {{m.Add(0, 0, 0), m.Add(2, 0, 2), m.Add(3, 1, 3), m.Add(1, 3, 1), m.Add(-1, 1, -1)}};
  ModelStore model = test::ToModel(m);
  RebuildCornerNormals(model, kStartupThreshold);
  const double h = std::sqrt(0.5);
  // The sign comes from the result, since the corner order decides which way the normal faces;
  // only its size and direction are checked.
  const double sign = Corner(model, 0, 0).x > 0 ? 1.0 : -1.0;
  for (int c = 0; c < 5; ++c) {
    EXPECT_NEAR(Corner(model, 0, c).x, sign * h, 1e-15);
    EXPECT_EQ(Corner(model, 0, c).y, 0.0);
    EXPECT_NEAR(Corner(model, 0, c).z, -sign * h, 1e-15);
  }
}

TEST(RebuildCornerNormals, DegeneratePolygonsStayZeroUnlessTheAngleTestLetsZeroPass) {
  // A triangle T, then polygons without area sharing its corners: a point on
  // corner 0, a line from corner 1, a straight triangle through corner 2, all
  // corners at one spot, and no corners at all.
  Mesh m;
  const auto a = m.Add(0, 0, 0), b = m.Add(1, 0, 0), c = m.Add(0, 1, 0);
  const auto far = m.Add(5, 5, 5), line = m.Add(0, 3, 0), spot = m.Add(2, 2, 2);
  m.polygons = {{a, b, c}, {a}, {b, far}, {c, line, m.Add(0, 5, 0)}, {spot, spot, spot, spot}, {}};
  const ModelNormal zero{};
  const ModelNormal t = OwnFaceNormal(m, 0);
  {
    ModelStore model = test::ToModel(m);
    // At 0.51 a zero face normal's dot product 0 with T fails, so degenerate corners keep their
    // zero normals and T keeps its own.
    RebuildCornerNormals(model, kStartupThreshold);
    for (int corner = 0; corner < 3; ++corner) ExpectEqual(Corner(model, 0, corner), t, "T");
    for (int p = 1; p < 5; ++p) {
      for (std::size_t corner = 0; corner < m.polygons[p].size(); ++corner) {
        ExpectEqual(Corner(model, p, static_cast<int>(corner)), zero, "degenerate");
      }
    }
    // A polygon without corners takes no slots and starts at the end of the corner array.
    EXPECT_EQ(model.polygons[5].vertexCount, 0u);
    EXPECT_EQ(model.polygons[5].firstCorner, model.cornerCount);
  }
  {
    // 180 degrees: a dot product of 0 passes, so corners on T's corners take
    // T's normal; the others stay zero.
    ModelStore model = test::ToModel(m);
    // The threshold just below 0 lets a zero normal join T's corners; the line's free end and the
    // spot see only zero normals.
    RebuildCornerNormals(model, SmoothingThreshold(180.0f));
    ExpectEqual(Corner(model, 1, 0), t, "point on T");
    ExpectEqual(Corner(model, 2, 0), t, "line on T");
    ExpectEqual(Corner(model, 3, 0), t, "straight triangle on T");
    ExpectEqual(Corner(model, 2, 1), zero, "line's free end");
    ExpectEqual(Corner(model, 4, 0), zero, "spot");
  }
}

TEST(RebuildCornerNormals, ReplacesTheArraysAndStoresNothingWithoutPolygons) {
  ModelStore model = test::ToModel(test::Cube());
  RebuildCornerNormals(model, SmoothingThreshold(180.0f));
  const ModelNormal smoothed = Corner(model, 0, 0);
  // A second rebuild must overwrite the earlier smoothed values, not keep them.
  RebuildCornerNormals(model, SmoothingThreshold(89.0f));
  EXPECT_NE(Corner(model, 0, 0).x, smoothed.x);

  ModelStore empty;
  empty.extents.spanX = 4;
  // Without polygons the rebuild stores nothing and leaves the extents alone.
  RebuildCornerNormals(empty, kStartupThreshold);
  EXPECT_EQ(empty.polygons, nullptr);
  EXPECT_EQ(empty.polygonCount, 0u);
  EXPECT_EQ(empty.extents.spanX, 4);
}

TEST(RebuildCornerNormals, OutOfRangeIndexReadsTheOrigin) {
  Mesh m = test::Cube();
  ModelStore model = test::ToModel(m);
  // 70000 does not fit the mesh's 16-bit indices, so it is written straight into the model's
  // corner points.
  model.cornerPoints[model.polygons[1].firstCorner + 2] = 70000;
  m.points.push_back({0, 0, 0});
  m.polygons[1][2] = static_cast<std::uint16_t>(m.points.size() - 1);
  // The expected model makes the origin an explicit point at the same corner.
  ModelStore expected = test::ToModel(m);
  RebuildCornerNormals(model, SmoothingThreshold(180.0f));
  RebuildCornerNormals(expected, SmoothingThreshold(180.0f));
  for (int p = 0; p < 6; ++p) {
    for (int c = 0; c < 4; ++c) ExpectEqual(Corner(model, p, c), Corner(expected, p, c), "");
  }
}

TEST(RebuildCornerNormals, RunningOutOfMemoryLeavesTheModelAsItWas) {
  const Mesh mesh = test::JitteredGrid(6, 2.0, 0.05, 9);
  ModelStore reference = test::ToModel(mesh);
  RebuildCornerNormals(reference, SmoothingThreshold(180.0f));
  int failures = 0;
  // Each pass fails allocation n inside the rebuild; n rises until a rebuild finishes without
  // throwing.
  for (long n = 0;; ++n) {
    ModelStore model = test::ToModel(mesh);
    // A first rebuild gives the model an existing normals array whose survival a failed rebuild
    // must show.
    RebuildCornerNormals(model, kStartupThreshold);
    const ModelNormal* before = model.cornerNormals.get();
    const ModelNormal old = Corner(model, 3, 2);
    bool threw = false;
    try {
      const test::FailingAllocation failing(n);
      RebuildCornerNormals(model, SmoothingThreshold(180.0f));
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    if (!threw) {
      for (std::size_t p = 0; p < mesh.polygons.size(); ++p) {
        for (int c = 0; c < 4; ++c) {
          ExpectEqual(Corner(model, static_cast<int>(p), c),
                      Corner(reference, static_cast<int>(p), c), "after the last failure");
        }
      }
      break;
    }
    ++failures;
    // After a throw the old array must still be in place, not freed or half-replaced.
    ASSERT_EQ(model.cornerNormals.get(), before) << "allocation " << n;
    ExpectEqual(Corner(model, 3, 2), old, "old normals kept");
  }
  // More than ten failing allocations shows the loop passed through many allocation points.
  EXPECT_GT(failures, 10);
}

}  // namespace
}  // namespace krovane
