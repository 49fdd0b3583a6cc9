// The model written as JSON: layout, escapes and numbers that read back.
#include "model/model_json.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace krovane {
namespace {

// Every extent starts inverted, with each max at -1e6, each min at 1e6 and each span at -2e6. The
// expected text shows these in shortest form as -1e+06, 1e+06 and -2e+06.
constexpr double kSeed = 1000000.0;

ModelStore SeededModel() {
  ModelStore m;
  ModelExtents& e = m.extents;
  e.maxX = e.maxY = e.maxZ = {-kSeed, -kSeed, -kSeed};
  e.minX = e.minY = e.minZ = {kSeed, kSeed, kSeed};
  e.spanX = e.spanY = e.spanZ = -2 * kSeed;
  return m;
}

TEST(ModelJson, WritesTheWholeModel) {
  ModelStore m = SeededModel();
  m.pointCount = 3;
  m.surfaceCount = 1;
  m.surfaces.reset(new ModelSurface[1]);
  std::memcpy(m.surfaces[0].name, "S\xE9\"\\\n\x01\x7F/", 9);
  // colour[0] is left at its default, which the expected text prints as 1.
  m.surfaces[0].colour[1] = 0.5f;
  m.surfaces[0].colour[2] = 0.1f;
  // A NaN channel is written as null, because JSON has no NaN.
  m.surfaces[0].colour[3] = std::numeric_limits<float>::quiet_NaN();
  m.surfaces[0].specular = 0.2f;
  m.surfaces[0].glossiness = 64.0f;
  // The extents are doubles, so 0.1f widened to double prints as 0.10000000149011612. The negative
  // zero keeps its sign as -0.
  m.extents.maxX = {1.0, 0.1f, -0.0};
  m.polygonCount = 2;
  m.polygons.reset(new ModelPolygon[2]);
  m.cornerCount = 5;
  // The triangle takes corners 0 to 2, since its firstCorner is left at its default. The line
  // starts at corner 3 and takes two corners, so its pointIndices are [2, 1].
  m.cornerPoints.reset(new std::uint32_t[5]{0, 1, 2, 2, 1});
  ModelPolygon& triangle = m.polygons[0];
  triangle.vertexCount = 3;
  triangle.faceNormal = {0, 0, 1};
  ModelPolygon& line = m.polygons[1];
  line.firstCorner = 3;
  line.vertexCount = 2;
  // surfaceIndex is printed as given, with no check against surfaceCount.
  line.surfaceIndex = 65535;

  // The sum 0.1 + 0.2 is not 0.3 as a double, and its shortest round-trip form is
  // 0.30000000000000004.
  const std::string expectedStart =
      R"({"points": 3, "polygons": 2, )"
      R"("surfaces": [{"name": "S\u00e9\"\\\n\u0001)"
      "\x7F"
      R"(/", "colour": [1, 0.5, 0.1, null], "specular": 0.2, "glossiness": 64}], )"
      R"("extents": {"maxX": [1, 0.10000000149011612, -0], "minX": [1e+06, 1e+06, 1e+06], )"
      R"("maxY": [-1e+06, -1e+06, -1e+06], "minY": [1e+06, 1e+06, 1e+06], )"
      R"("maxZ": [-1e+06, -1e+06, -1e+06], "minZ": [1e+06, 1e+06, 1e+06], )"
      R"("spanX": -2e+06, "spanY": -2e+06, "spanZ": -2e+06}, "boundingRadius": 0.30000000000000004)";
  const std::string polygonList =
      R"(, "polygonList": [)"
      R"({"vertexCount": 3, "pointIndices": [0, 1, 2], "surfaceIndex": 0, "faceNormal": [0, 0, 1], )"
      R"("cornerNormals": null}, )"
      R"({"vertexCount": 2, "pointIndices": [2, 1], "surfaceIndex": 65535, "faceNormal": null, )"
      R"("cornerNormals": null}])";

  // The third argument only adds or leaves out the polygonList, and everything before it stays the
  // same.
  EXPECT_EQ(ModelToJson(m, 0.1 + 0.2, false), expectedStart + "}");
  EXPECT_EQ(ModelToJson(m, 0.1 + 0.2, true), expectedStart + polygonList + "}");

  // Corner normals, once computed, are printed for every polygon.
  m.cornerNormals.reset(
      new ModelNormal[5]{{0, 0, 1}, {0, 0.6, 0.8}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
  // Corner normals are indexed by corner. The triangle takes entries 0 to 2 and the line takes
  // entries 3 and 4.
  const std::string smoothed =
      R"(, "polygonList": [)"
      R"({"vertexCount": 3, "pointIndices": [0, 1, 2], "surfaceIndex": 0, "faceNormal": [0, 0, 1], )"
      R"("cornerNormals": [[0, 0, 1], [0, 0.6, 0.8], [0, 0, 1]]}, )"
      R"({"vertexCount": 2, "pointIndices": [2, 1], "surfaceIndex": 65535, "faceNormal": null, )"
      R"("cornerNormals": [[1, 0, 0], [0, 1, 0]]}])";
  EXPECT_EQ(ModelToJson(m, 0.1 + 0.2, true), expectedStart + smoothed + "}");
}

TEST(ModelJson, NoSurfacesAndNoPolygons) {
  ModelStore m = SeededModel();
  // An infinite radius is written as null. With no surfaces and no polygons, the arrays print
  // empty.
  const std::string json = ModelToJson(m, std::numeric_limits<double>::infinity(), true);
  EXPECT_NE(json.find(R"("polygons": 0, "surfaces": [], )"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("boundingRadius": null, "polygonList": []})"), std::string::npos) << json;
}

// The text after key up to the next ',' or '}'.
std::string ValueOf(const std::string& json, const std::string& key) {
  std::size_t start = json.find("\"" + key + "\": ");
  if (start == std::string::npos) return {};
  // This skips the pattern's two quotes, the colon and the blank. For the key "spanX", that is 5 +
  // 4 = 9 characters.
  start += key.size() + 4;
  // The value runs to the next ',' or '}', so this only suits scalar values.
  return json.substr(start, json.find_first_of(",}", start) - start);
}

template <typename Float>
Float Parse(const std::string& text) {
  Float value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so trailing characters also fail.
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

// Doubles read back to the same double and floats to the same float, in
// their shortest form.
TEST(ModelJson, NumbersReadBackExactly) {
  // The extremes include the smallest subnormal double and the largest finite double. The float
  // list does the same for float.
  const double doubles[] = {0.1, 1.0 / 3, 5e-324, 1.7976931348623157e308, -123456789.123456789};
  const float floats[] = {0.1f, 1.0f / 3, 1e-45f, 3.4028235e38f, 0.003921569f};
  for (int i = 0; i < 5; ++i) {
    ModelStore m = SeededModel();
    m.extents.spanX = doubles[i];
    m.surfaceCount = 1;
    m.surfaces.reset(new ModelSurface[1]);
    m.surfaces[0].specular = floats[i];
    // A radius of 0 and no polygon list keep the JSON short.
    const std::string json = ModelToJson(m, 0, false);
    const std::string d = ValueOf(json, "spanX");
    const std::string f = ValueOf(json, "specular");
    EXPECT_EQ(Parse<double>(d), doubles[i]);
    EXPECT_EQ(Parse<float>(f), floats[i]);
    EXPECT_LE(f.size(), 15u) << f;  // the float's own shortest form, not the double's
  }
}

}  // namespace
}  // namespace krovane
