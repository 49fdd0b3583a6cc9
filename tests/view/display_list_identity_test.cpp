// The view's display list against the plain reference compiler: for a table
// of objects and settings both must draw the same frames, byte for byte,
// on two replays in a row (the second starts from the material the first
// left in force).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/png_file.h"
#include "tests/support/test_paths.h"
#include "tests/view/reference_display_list.h"
#include "tests/view/view_fixture.h"

namespace krovane::test {
namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;

struct Model {
  ModelBuilder builder;
  std::vector<std::vector<ModelNormal>> normals;  // one list per polygon

  // A polygon with corner normals that lean with the position, so that
  // smooth and flat shading differ and no two corners share one.
  void Add(std::initializer_list<int> corners, int surface, const std::vector<ModelPoint>& points) {
    std::vector<std::uint32_t> indices;
    for (int k : corners) indices.push_back(static_cast<std::uint32_t>(k));
    builder.Polygon(indices, static_cast<std::uint32_t>(surface));
    std::vector<ModelNormal> n;
    for (std::uint32_t k : indices) {
      const ModelPoint p = k < points.size() ? points[k] : ModelPoint{};
      const double x = 0.6 * p.x, y = -0.5 * p.y, z = 1.0;
      const double length = std::sqrt(x * x + y * y + z * z);
      n.push_back({x / length, y / length, z / length});
    }
    normals.push_back(n);
  }
};

// Surfaces 0..5: one per glossiness, so that shininess values of 256 and
// 128.5 (refused), 128, 106 and 0 (taken) and -256 (refused) follow each
// other and a refused one shows the value left by the polygon before.
void GlossySurfaces(ModelBuilder& b) {
  const float glossiness[6] = {0, 255, 256, 300, 512, 1024};
  for (int i = 0; i < 6; ++i) {
    b.Surface(0.3f + 0.1f * static_cast<float>(i), 0.5f, 0.7f - 0.1f * static_cast<float>(i), 0.8f,
              0.7f, glossiness[i]);
  }
}

// A curved sheet of quads and triangles facing the viewer, surfaces in runs
// of three (surface 6 lies outside the table), with points, lines, empty
// polygons and a polygon with a missing point mixed in; pentagons and a
// hexagon that are not flat.
Model MixedSheet() {
  Model m;
  std::vector<ModelPoint> points;
  constexpr int kSide = 8;
  for (int j = 0; j <= kSide; ++j) {
    for (int i = 0; i <= kSide; ++i) {
      const double x = -1.0 + 2.0 * i / kSide, y = -1.0 + 2.0 * j / kSide;
      points.push_back({x, y, 0.3 * std::sin(2.0 * x) * std::cos(3.0 * y)});
    }
  }
  auto at = [](int i, int j) { return j * (kSide + 1) + i; };
  // Markers in front of the sheet: points and line ends.
  const int marker = static_cast<int>(points.size());
  for (int k = 0; k < 8; ++k) {
    points.push_back({-0.9 + 0.25 * k, 0.8 - 0.2 * k, 0.6});
  }
  // A pentagon pair and a hexagon above the sheet, corners clockwise.
  const int ngon = static_cast<int>(points.size());
  const double pi = std::acos(-1.0);
  for (int sides : {5, 6}) {
    for (int k = 0; k < sides; ++k) {
      const double a = -2.0 * pi * k / sides;
      points.push_back({0.45 * std::cos(a) + (sides == 5 ? -0.4 : 0.4), 0.45 * std::sin(a),
                        0.4 + 0.15 * ((k % 2) ? 1 : -1)});
    }
  }
  for (const ModelPoint& p : points) m.builder.Point(p.x, p.y, p.z);

  int cell = 0;
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i, ++cell) {
      const int surface = (cell / 3) % 7 == 6 ? 40 : (cell / 3) % 7;
      if (cell % 5 == 2) {
        m.Add({at(i, j), at(i, j + 1), at(i + 1, j + 1)}, surface, points);
        m.Add({at(i, j), at(i + 1, j + 1), at(i + 1, j)}, surface, points);
      } else if (cell == 27) {
        // A corner that names no point: the rest is drawn as a triangle.
        m.Add({at(i, j), at(i, j + 1), 60000, at(i + 1, j)}, surface, points);
      } else {
        m.Add({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}, surface, points);
      }
      if (cell % 9 == 4) m.Add({}, surface, points);
      if (cell % 11 == 5) {
        m.Add({marker + (cell / 11) % 8}, cell % 7, points);
      }
      if (cell % 13 == 6) {
        const int k = marker + (cell / 13) % 7;
        m.Add({k, k + 1}, cell % 6, points);
      }
    }
  }
  m.Add({ngon, ngon + 1, ngon + 2, ngon + 3, ngon + 4}, 4, points);
  m.Add({ngon + 5, ngon + 6, ngon + 7, ngon + 8, ngon + 9, ngon + 10}, 1, points);
  // The last accepted shininess is 106 (glossiness 300): the next replay's
  // first polygons, whose own values are refused, show it.
  m.Add({at(0, 0), at(0, 1), at(1, 1)}, 3, points);
  m.Add({at(1, 1), at(1, 2), at(2, 2)}, 5, points);
  GlossySurfaces(m.builder);
  return m;
}

// Points and lines before any polygon and after the last one: they are lit
// and textured with whatever normal and material the replay finds.
Model PointsAroundPolygons() {
  Model m;
  std::vector<ModelPoint> points = {{-0.8, -0.6, 0.2}, {0.7, 0.5, 0.2}, {-0.5, 0.6, 0.3},
                                    {-1, -1, 0},       {-1, 1, -0.3},   {1, 1, 0},
                                    {1, -1, 0.3},      {0.2, -0.7, 0.4}};
  for (const ModelPoint& p : points) m.builder.Point(p.x, p.y, p.z);
  m.Add({0}, 1, points);
  m.Add({0, 1}, 2, points);
  m.Add({3, 4, 5, 6}, 4, points);
  m.Add({2}, 0, points);
  m.Add({}, 3, points);
  m.Add({7, 2}, 5, points);
  GlossySurfaces(m.builder);
  return m;
}

// Points and a line before the polygons, which end the list: at the second
// replay they are lit and textured with the normal the first left in force.
Model PointsBeforePolygons() {
  Model m;
  std::vector<ModelPoint> points = {{-0.8, -0.6, 0.2}, {0.7, 0.5, 0.2}, {-1, -1, 0},
                                    {-1, 1, -0.3},     {1, 1, 0},       {1, -1, 0.3}};
  for (const ModelPoint& p : points) m.builder.Point(p.x, p.y, p.z);
  m.Add({0}, 1, points);
  m.Add({0, 1}, 2, points);
  m.Add({2, 3, 4, 5}, 4, points);
  m.Add({2, 4, 5}, 3, points);
  GlossySurfaces(m.builder);
  return m;
}

struct Settings {
  int smooth;
  int previewType;
  int envMap;  // 0 off, 1 nearest, 2 linear
};

// Two replays of the list compiled by the view (or by the reference) in a
// fresh view: the frames one after the other.
std::vector<std::uint8_t> Render(const Model& model, const Settings& s, bool reference) {
  HeadlessView v(kWidth, kHeight);
  v.viewer.settings.smooth = s.smooth != 0;
  v.viewer.settings.previewType = s.previewType;
  if (s.envMap != 0) {
    auto image = std::make_unique<RgbImage>();
    image->width = 32;
    image->height = 16;  // not square: GLU scales it
    image->data = std::make_unique<std::uint8_t[]>(32 * 16 * 3);
    for (int i = 0; i < 32 * 16 * 3; ++i) image->data[i] = static_cast<std::uint8_t>(i * 37 % 251);
    v.viewer.envImage = std::move(image);
    v.view.UploadEnvironmentMap();
    v.view.State().envMapEnabled = true;
    const GLfloat filter = s.envMap == 2 ? GL_LINEAR : GL_NEAREST;
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  }
  model.builder.Build(v.viewer.model, model.normals);
  v.view.State().showArrow = false;
  if (reference) {
    CompileReferenceModelList(v.viewer.model, v.viewer.settings, v.view.State().envMapEnabled);
  } else {
    v.view.CompileModelList();
  }
  v.view.ComputeBoundingRadius();
  // Seen from a little below and to the right, so that depth and the
  // sphere-map coordinates vary across the object.
  double* r = v.view.State().rotation;
  const double a = 0.35, b = 0.25;
  const double m[16] = {std::cos(b),
                        std::sin(a) * std::sin(b),
                        -std::cos(a) * std::sin(b),
                        0,
                        0,
                        std::cos(a),
                        std::sin(a),
                        0,
                        std::sin(b),
                        -std::sin(a) * std::cos(b),
                        std::cos(a) * std::cos(b),
                        0,
                        0,
                        0,
                        0,
                        1};
  std::copy(std::begin(m), std::end(m), r);
  std::vector<std::uint8_t> frames;
  for (int replay = 0; replay < 2; ++replay) {
    v.view.DrawScene();
    frames.insert(frames.end(), v.window.Frame().begin(), v.window.Frame().end());
  }
  return frames;
}

void ExpectSameFrames(const std::vector<std::uint8_t>& expected,
                      const std::vector<std::uint8_t>& actual, const std::string& name) {
  ASSERT_EQ(expected.size(), actual.size());
  if (expected == actual) return;
  std::size_t different = 0, first = actual.size();
  for (std::size_t i = 0; i < actual.size(); i += 4) {
    if (std::memcmp(&expected[i], &actual[i], 4) != 0) {
      ++different;
      first = std::min(first, i / 4);
    }
  }
  const std::string dir = BinaryPath("tests/view/actual");
  std::filesystem::create_directories(dir);
  const std::size_t frameBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;
  for (int replay = 0; replay < 2; ++replay) {
    const auto from = static_cast<std::ptrdiff_t>(replay * frameBytes);
    const auto to = from + static_cast<std::ptrdiff_t>(frameBytes);
    const std::string suffix = "_" + std::to_string(replay + 1) + ".png";
    WritePng(dir + "/" + name + "_reference" + suffix, kWidth, kHeight,
             std::vector<std::uint8_t>(expected.begin() + from, expected.begin() + to));
    WritePng(dir + "/" + name + "_list" + suffix, kWidth, kHeight,
             std::vector<std::uint8_t>(actual.begin() + from, actual.begin() + to));
  }
  const std::size_t pixels = static_cast<std::size_t>(kWidth) * kHeight;
  ADD_FAILURE() << different << " pixels differ, the first in replay " << first / pixels + 1
                << " at x " << first % pixels % kWidth << ", y " << first % pixels / kWidth
                << "; both frames are in " << dir << "/" << name << "_*.png";
}

std::string Name(const Settings& s) {
  const char* previews[3] = {"polygons", "wireframe", "points"};
  const char* maps[3] = {"", "_envmap", "_envmap_linear"};
  return std::string(s.smooth ? "smooth_" : "flat_") + previews[s.previewType] + maps[s.envMap];
}

// Pixels of the frames that are not the black background.
std::size_t Covered(const std::vector<std::uint8_t>& frames) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < frames.size(); i += 4) {
    if (frames[i] != 0 || frames[i + 1] != 0 || frames[i + 2] != 0) ++n;
  }
  return n;
}

TEST(DisplayListIdentity, SameFramesAsThePlainCompiler) {
  const struct {
    const char* name;
    Model model;
  } objects[] = {{"mixed", MixedSheet()},
                 {"points", PointsAroundPolygons()},
                 {"points_first", PointsBeforePolygons()}};
  for (const auto& object : objects) {
    for (int smooth : {1, 0}) {
      for (int preview = 0; preview < 3; ++preview) {
        for (int map = 0; map < 3; ++map) {
          const Settings s{smooth, preview, map};
          const std::string name = std::string(object.name) + "_" + Name(s);
          SCOPED_TRACE(name);
          const auto expected = Render(object.model, s, true);
          const auto actual = Render(object.model, s, false);
          ExpectSameFrames(expected, actual, name);
          EXPECT_GT(Covered(expected), 20u) << "the reference drew next to nothing";
        }
      }
    }
  }
}

}  // namespace
}  // namespace krovane::test
