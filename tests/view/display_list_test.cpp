// Display list 1: what it draws, read back as lit vertices in feedback mode.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/view/view_fixture.h"

namespace krovane::test {
namespace {

// The lit colour of a vertex under the frame's light (ambient 0.15, diffuse
// 1, from (-1, 1, 1)) and the library's default scene ambient of 0.2, for a
// material whose ambient and diffuse are colour, with no specular part.
std::array<float, 4> Lit(ModelNormal n, const float colour[4]) {
  const double s = 1.0 / std::sqrt(3.0);
  const double diffuse = std::max(0.0, -n.x * s + n.y * s + n.z * s);
  std::array<float, 4> c{};
  for (int i = 0; i < 3; ++i) {
    c[i] = static_cast<float>(std::min(1.0, (0.2 + 0.15 + diffuse) * colour[i]));
  }
  c[3] = colour[3];
  return c;
}

void ExpectColour(const FeedbackVertex& v, const std::array<float, 4>& expected) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(v.rgba[i], expected[i], 0.004) << "channel " << i;
}

// The fed-back vertex at model position (x, y) in the 32 x 32 window, or
// null. The library may start a polygon at any of its corners.
const FeedbackVertex* At(const FeedbackPrimitive& p, double x, double y) {
  for (const FeedbackVertex& v : p.vertices) {
    if (std::abs(v.x - (x / 2 + 1) * 16) < 0.01 && std::abs(v.y - (y / 2 + 1) * 16) < 0.01) {
      return &v;
    }
  }
  return nullptr;
}

// A triangle in the plane z = 0 whose corners run clockwise seen from +z
// (the viewer's side); its face normal is (0, 0, -1).
ModelBuilder Triangle() {
  ModelBuilder b;
  b.Point(0, 0, 0).Point(0, 1, 0).Point(1, 0, 0).Polygon({0, 1, 2});
  return b;
}

TEST(DisplayList, SmoothUsesCornerNormalsFlatTheNegatedFaceNormal) {
  const ModelNormal corner[3] = {{0, 0, 1}, {-0.57735, 0.57735, 0.57735}, {1, 0, 0}};
  const float colour[4] = {0.6f, 0.4f, 0.2f, 0.5f};  // diffuse level 0.5
  for (bool smooth : {true, false}) {
    SCOPED_TRACE(smooth);
    HeadlessView v(32, 32);
    v.viewer.settings.smooth = smooth;
    Triangle()
        .Surface(colour[0], colour[1], colour[2], colour[3])
        .Build(v.viewer.model, {{corner[0], corner[1], corner[2]}});
    v.view.CompileModelList();
    const auto drawn = FeedbackOfList();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].token, GL_POLYGON_TOKEN);
    ASSERT_EQ(drawn[0].vertices.size(), 3u);
    const double position[3][2] = {{0, 0}, {0, 1}, {1, 0}};
    for (int j = 0; j < 3; ++j) {
      const FeedbackVertex* vertex = At(drawn[0], position[j][0], position[j][1]);
      ASSERT_NE(vertex, nullptr) << "corner " << j;
      // Flat: every corner lit with -faceNormal = (0, 0, 1).
      ExpectColour(*vertex, Lit(smooth ? corner[j] : corner[0], colour));
    }
    // The diffuse level goes to alpha only: red keeps its full 0.6 factor.
    EXPECT_NEAR(At(drawn[0], 0, 0)->rgba[0], (0.35 + 0.57735) * 0.6, 0.004);
  }
}

TEST(DisplayList, PointsAndLinesAreWhiteEmptyPolygonsDrawNothing) {
  // One model per case: Mesa's feedback drops the second of two primitives
  // of different kinds replayed from one list (drawing is not affected).
  struct Case {
    std::vector<std::uint16_t> corners;
    float token;
    std::size_t vertices;
  };
  const Case cases[] = {{{0}, GL_POINT_TOKEN, 1}, {{0, 1}, GL_LINE_TOKEN, 2}, {{}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corners.size());
    HeadlessView v(32, 32);
    ModelBuilder b;
    b.Point(0, 0, 0).Point(1, 1, 0).Surface(0.2f, 0.3f, 0.4f, 0.5f);
    if (c.corners.empty()) b.Polygon({});
    if (c.corners.size() == 1) b.Polygon({0});
    if (c.corners.size() == 2) b.Polygon({0, 1});
    b.Build(v.viewer.model);
    v.view.CompileModelList();
    const auto drawn = FeedbackOfList();
    if (c.vertices == 0) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].token, c.token);
    ASSERT_EQ(drawn[0].vertices.size(), c.vertices);
    for (const auto& vertex : drawn[0].vertices) ExpectColour(vertex, {1, 1, 1, 0.5f});
    EXPECT_FLOAT_EQ(drawn[0].vertices.back().x, c.vertices == 2 ? 24.0f : 16.0f);
  }
}

TEST(DisplayList, ShininessOutsideTheLibrarysRangeKeepsTheLastAcceptedOne) {
  // Glossiness g gives shininess 256 - g/2: 256 -> 128 (no visible
  // highlight), 0 -> 256 and 1024 -> -256 (both refused), 512 -> 0 (full
  // highlight). A refused value leaves the previous polygon's in force.
  const float glossiness[4] = {256, 0, 512, 1024};
  const bool highlight[4] = {false, false, true, true};
  HeadlessView v(32, 32);
  ModelBuilder b;
  for (std::uint16_t i = 0; i < 4; ++i) {
    const auto base = static_cast<std::uint16_t>(3 * i);
    b.Point(0, 0, 0).Point(0, 1, 0).Point(1, 0, 0).Polygon(
        {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2)}, i);
    b.Surface(0.1f, 0.1f, 0.1f, 1.0f, 0.5f, glossiness[i]);
  }
  b.Build(v.viewer.model);
  v.view.CompileModelList();
  const auto drawn = FeedbackOfList();
  ASSERT_EQ(drawn.size(), 4u);
  const float dull = (0.35f + 0.57735f) * 0.1f;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(drawn[i].vertices[0].rgba[0], highlight[i] ? dull + 0.5f : dull, 0.004)
        << "glossiness " << glossiness[i];
  }
}

TEST(DisplayList, OnlyTheClockwiseSideIsDrawn) {
  HeadlessView v(32, 32);
  ModelBuilder b;
  b.Point(0, 0, 0).Point(0, 1, 0).Point(1, 0, 0);
  b.Polygon({0, 1, 2}).Polygon({0, 2, 1});  // the second runs anticlockwise
  b.Build(v.viewer.model);
  v.view.CompileModelList();
  const auto drawn = FeedbackOfList();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NE(At(drawn[0], 0, 1), nullptr);
}

TEST(DisplayList, IndicesOutsideTheStoreAreNotRead) {
  HeadlessView v(32, 32);
  ModelBuilder b;
  b.Point(0, 0, 0).Point(0, 1, 0).Point(1, 0, 0);
  b.Polygon({0, 1, 2}, 7);      // no surface 7: drawn with the default white
  b.Polygon({0, 1, 70000}, 0);  // point 70000 does not exist
  b.Build(v.viewer.model);
  v.viewer.model.cornerNormals.reset();  // never smoothed: the face normal serves
  v.view.CompileModelList();
  const auto drawn = FeedbackOfList();
  ASSERT_GE(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].vertices.size(), 3u);
  const float white[4] = {1, 1, 1, 1};
  ExpectColour(drawn[0].vertices[0], Lit({0, 0, 1}, white));
  for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_LT(drawn[i].vertices.size(), 3u);
}

TEST(DisplayList, CompilingTwiceLeavesOneListWithTheSecondModel) {
  HeadlessView v(32, 32);
  Triangle().Build(v.viewer.model);
  v.view.CompileModelList();
  ModelBuilder two;
  two.Point(0, 0, 0).Point(0, 1, 0).Point(1, 0, 0).Point(1, 1, 0);
  two.Polygon({0, 1, 2}).Polygon({1, 3, 2});
  two.Build(v.viewer.model);
  v.view.CompileModelList();
  EXPECT_TRUE(glIsList(1));
  EXPECT_FALSE(glIsList(2));
  EXPECT_EQ(FeedbackOfList().size(), 2u);
}

TEST(DisplayList, TextureAndShadeStateAreSetBeforeTheList) {
  HeadlessView v(32, 32);
  Triangle().Build(v.viewer.model);
  v.view.State().envMapEnabled = true;
  v.viewer.settings.smooth = false;
  v.view.CompileModelList();
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLint shade = 0;
  glGetIntegerv(GL_SHADE_MODEL, &shade);
  EXPECT_EQ(shade, GL_FLAT);
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CW);
}

TEST(DisplayList, ReleaseModelLeavesNothingDrawn) {
  HeadlessView v(32, 32);
  ModelBuilder b;
  b.Point(-1, -1, 0).Point(-1, 1, 0).Point(1, 1, 0).Point(1, -1, 0).Polygon({0, 1, 2, 3});
  b.Build(v.viewer.model);
  v.view.State().showArrow = false;
  v.view.CompileModelList();
  v.view.ComputeBoundingRadius();
  v.view.DrawScene();
  EXPECT_GT(v.Covered({0, 0, 0}), 0);

  v.view.ReleaseModel();
  EXPECT_FALSE(glIsList(1));
  EXPECT_EQ(v.viewer.model.points, nullptr);
  EXPECT_EQ(v.viewer.model.polygonCount, 0u);
  EXPECT_EQ(v.viewer.model.surfaces, nullptr);
  EXPECT_EQ(v.viewer.model.extents.spanX, 2.0);  // extents stay
  v.view.DrawScene();
  EXPECT_EQ(v.Covered({0, 0, 0}), 0);
}

}  // namespace
}  // namespace krovane::test
