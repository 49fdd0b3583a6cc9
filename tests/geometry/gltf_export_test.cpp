// glTF export: files the Khronos validator accepts, with the primitives,
// normals, winding and materials of what the viewer draws.
#include "geometry/gltf_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "geometry/normals.h"
#include "platform/byte_stream.h"
#include "tests/support/gltf_check.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/read_object.h"
#include "tests/support/test_paths.h"
#include "view/render_settings.h"

namespace krovane {
namespace {

using test::Bytes;
using test::LwobBuilder;

struct Fixture {
  std::string name;
  Bytes bytes;
  bool convex = true;  // every polygon convex, so every fan triangle faces its normal's way
};

// A unit cube of six quads, clockwise seen from outside in the file's frame,
// in three surfaces.
Bytes Cube() {
  return LwobBuilder()
      .SurfaceNames({"Red", "Green", "Blue"})
      .Points(
          {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}})
      .Polygons({{{0, 3, 2, 1}, 1},
                 {{4, 5, 6, 7}, 1},
                 {{0, 1, 5, 4}, 2},
                 {{3, 7, 6, 2}, 2},
                 {{0, 4, 7, 3}, 3},
                 {{1, 2, 6, 5}, 3}})
      .Surface("Red", {test::Colr(255, 0, 0), test::Diff(200), test::Spec(100), test::Glos(64)})
      .Surface("Green", {test::Colr(0, 255, 0)})
      .Build();
}

// Two quads meeting at about 11 degrees along x = 1.
Bytes Hinge() {
  return LwobBuilder()
      .SurfaceNames({"S"})
      .Points({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {2, 0.2f, 0}, {2, 0.2f, 1}})
      .Polygons({{{0, 1, 2, 3}, 1}, {{1, 4, 5, 2}, 1}})
      .Build();
}

// The small objects that show what the exporter must handle.
std::vector<Fixture> Fixtures() {
  return {
      {"cube", Cube()},
      // Surface numbers 3 and 9 lie outside a table of two.
      {"stray_surfaces", LwobBuilder()
                             .SurfaceNames({"A", "B"})
                             .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}})
                             .Polygons({{{0, 2, 1}, 1}, {{1, 2, 3}, 3}, {{0, 3}, 9}, {{3}, 2}})
                             .Build()},
      // Points and lines in two surfaces, next to a pentagon.
      {"points_lines",
       LwobBuilder()
           .SurfaceNames({"Dots", "Wire"})
           .Points({{0, 0, 0}, {1, 0, 0}, {1.5f, 1, 0}, {0.5f, 1.7f, 0}, {-0.5f, 1, 0}})
           .Polygons({{{0}, 1},
                      {{1}, 1},
                      {{0, 1}, 2},
                      {{2, 3}, 2},
                      {{3, 4}, 1},
                      {{0, 4, 3, 2, 1}, 2},
                      {{2}, 2}})
           .Build()},
      // A triangle on one line (no normal at all), a quad whose first three
      // corners are on one line (no face normal) and a polygon of 0 corners.
      {"degenerate", LwobBuilder()
                         .SurfaceNames({"S"})
                         .Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}})
                         .Polygons({{{0, 1, 2}, 1}, {{0, 1, 2, 3, 4}, 1}, {{}, 1}})
                         .Build()},
      {"hinge", Hinge()},
  };
}

ModelStore LoadFixture(const Bytes& bytes) {
  test::ReadOutcome r = test::ReadObject(bytes);
  EXPECT_EQ(r.result, 1);
  RebuildCornerNormals(r.model, kStartupThreshold);
  return std::move(r.model);
}

// Every object of the test data: the sample knot and the project's copied
// LWOB, LWO2 and LWO3 files.
std::vector<std::string> ObjectFiles() {
  std::vector<std::string> files = {test::SourcePath("samples/knot.lwo")};
  for (const char* form : {"lwo", "lwo2", "lwo3"}) {
    const std::string dir = test::SourcePath(std::string("tests/data/") + form);
    std::error_code error;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      if (entry.is_regular_file()) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

class GltfExport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::BinaryPath(
        "tests/geometry/gltf_" +
        std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }

  std::string Export(const ModelStore& model, const std::string& name, GltfNormals normals) {
    const std::string path = dir_ + "/" + name;
    GltfExportOptions options;
    options.format = *GltfFormatForPath(path);
    options.normals = normals;
    EXPECT_EQ(ExportGltf(model, path, options), "") << name;
    return path;
  }

  std::string dir_;
};

double Dot(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// What every exported triangle list must satisfy: indices inside the
// vertices, unit normals, and with flat normals each triangle turning
// counter-clockwise round its normal (the side the viewer lights is the
// front). Returns the share of triangles with area that turn round their
// vertices' mean normal.
double CheckTriangles(const tinygltf::Model& model, bool flat) {
  std::size_t agreeing = 0, withArea = 0;
  for (const tinygltf::Primitive& p : model.meshes.at(0).primitives) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;
    const std::vector<double> positions = test::AccessorValues(model, p.attributes.at("POSITION"));
    const std::vector<double> normals = test::AccessorValues(model, p.attributes.at("NORMAL"));
    const std::vector<double> indices = test::AccessorValues(model, p.indices);
    const std::size_t vertexCount = positions.size() / 3;
    for (std::size_t v = 0; v < vertexCount; ++v) {
      EXPECT_NEAR(std::sqrt(Dot(&normals[v * 3], &normals[v * 3])), 1.0, 1e-5);
    }
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
      std::size_t v[3];
      for (int k = 0; k < 3; ++k) v[k] = static_cast<std::size_t>(indices[t + k]);
      if (std::max({v[0], v[1], v[2]}) >= vertexCount) {
        ADD_FAILURE() << "triangle " << t / 3 << " names a vertex outside the primitive";
        continue;
      }
      const double* p0 = &positions[v[0] * 3];
      const double* p1 = &positions[v[1] * 3];
      const double* p2 = &positions[v[2] * 3];
      const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
      const double turn[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                              e1[0] * e2[1] - e1[1] * e2[0]};
      if (Dot(turn, turn) < 1e-12) continue;
      ++withArea;
      double mean[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k) {
        for (int a = 0; a < 3; ++a) mean[a] += normals[v[k] * 3 + a];
      }
      agreeing += Dot(turn, mean) > 0.0;
      if (flat) {
        EXPECT_GT(Dot(turn, &normals[v[0] * 3]), 0.0) << "triangle " << t / 3;
      }
    }
  }
  return withArea ? static_cast<double>(agreeing) / static_cast<double>(withArea) : 1.0;
}

// Both containers, both kinds of normals: the validator finds no error, and
// tinygltf reads back the triangles, lines and points the viewer draws.
TEST_F(GltfExport, EveryObjectPassesTheValidatorWithTheDrawnPrimitives) {
  if (const std::string why = test::ValidatorMissing(); !why.empty()) GTEST_SKIP() << why;
  std::vector<Fixture> objects = Fixtures();
  for (const std::string& path : ObjectFiles()) {
    auto file = FileBytes::Open(path);
    ASSERT_NE(file, nullptr) << path;
    const Bytes bytes(file->Bytes().begin(), file->Bytes().end());
    ASSERT_EQ(test::ReadObject(bytes).result, 1) << path;
    objects.push_back({std::filesystem::path(path).filename().string(), bytes, false});
  }

  struct Written {
    std::string path;
    test::PrimitiveCounts drawn;
    bool flat = false;
    bool convex = true;
  };
  std::vector<Written> written;
  for (const Fixture& object : objects) {
    const ModelStore model = LoadFixture(object.bytes);
    const test::PrimitiveCounts drawn = test::DrawnCounts(model);
    for (const char* extension : {".glb", ".gltf"}) {
      written.push_back({Export(model, object.name + "_smooth" + extension, GltfNormals::kCorner),
                         drawn, false, object.convex});
      written.push_back({Export(model, object.name + "_flat" + extension, GltfNormals::kFace),
                         drawn, true, object.convex});
    }
  }

  std::vector<std::string> paths;
  for (const Written& w : written) paths.push_back(w.path);
  const auto validation = test::ValidateGltf(paths, dir_);
  for (const Written& w : written) {
    SCOPED_TRACE(w.path);
    const auto found = validation.find(w.path);
    ASSERT_NE(found, validation.end());
    EXPECT_EQ(found->second.errors, 0) << found->second.report;

    tinygltf::Model read;
    ASSERT_EQ(test::LoadGltf(w.path, read), "");
    EXPECT_EQ(read.asset.generator, "Krovane");
    EXPECT_EQ(read.defaultScene, 0);
    ASSERT_EQ(read.meshes.size(), 1u);
    ASSERT_EQ(read.nodes.size(), 1u);
    EXPECT_EQ(read.nodes[0].mesh, 0);
    ASSERT_EQ(read.scenes.size(), 1u);
    EXPECT_EQ(read.scenes[0].nodes, std::vector<int>{0});
    EXPECT_EQ(test::FileCounts(read), w.drawn);
    // Convex polygons' triangles all turn round their normals. A concave
    // polygon is fanned as GL fans it, so some of its triangles turn away
    // (and are culled) in the file as in the viewer.
    const double turning = CheckTriangles(read, w.flat && w.convex);
    if (w.convex) {
      EXPECT_EQ(turning, 1.0);
    }
  }
}

// The cube's faces are clockwise seen from outside in the file's frame,
// which is the side the viewer draws; written counter-clockwise, every
// triangle's front looks away from the cube's centre, with both normals.
TEST_F(GltfExport, FrontFacesAreTheSidesTheViewerDraws) {
  const ModelStore model = LoadFixture(Cube());
  for (const GltfNormals normals : {GltfNormals::kCorner, GltfNormals::kFace}) {
    tinygltf::Model read;
    ASSERT_EQ(test::LoadGltf(Export(model, "cube.glb", normals), read), "");
    std::size_t triangles = 0;
    for (const tinygltf::Primitive& p : read.meshes[0].primitives) {
      const std::vector<double> positions = test::AccessorValues(read, p.attributes.at("POSITION"));
      const std::vector<double> indices = test::AccessorValues(read, p.indices);
      for (std::size_t t = 0; t + 2 < indices.size(); t += 3, ++triangles) {
        const double* q[3];
        for (int k = 0; k < 3; ++k) q[k] = &positions[static_cast<std::size_t>(indices[t + k]) * 3];
        const double e1[3] = {q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
        const double e2[3] = {q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
        const double turn[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                e1[0] * e2[1] - e1[1] * e2[0]};
        // The centre in the store's frame, where z is negated.
        const double outward[3] = {q[0][0] + q[1][0] + q[2][0] - 1.5,
                                   q[0][1] + q[1][1] + q[2][1] - 1.5,
                                   q[0][2] + q[1][2] + q[2][2] + 1.5};
        EXPECT_GT(Dot(turn, outward), 0.0) << "triangle " << triangles;
      }
    }
    EXPECT_EQ(triangles, 12u);
    EXPECT_EQ(CheckTriangles(read, normals == GltfNormals::kFace), 1.0);
  }
}

// Smooth normals are the corner normals (shared where the faces meet, so the
// two quads share the vertices of their common edge); flat ones each face's.
TEST_F(GltfExport, SmoothAndFlatNormals) {
  const ModelStore model = LoadFixture(Hinge());
  ASSERT_EQ(model.polygonCount, 2u);
  for (const GltfNormals normals : {GltfNormals::kCorner, GltfNormals::kFace}) {
    SCOPED_TRACE(normals == GltfNormals::kCorner ? "smooth" : "flat");
    tinygltf::Model read;
    ASSERT_EQ(test::LoadGltf(Export(model, "hinge.glb", normals), read), "");
    ASSERT_EQ(read.meshes[0].primitives.size(), 1u);
    const tinygltf::Primitive& p = read.meshes[0].primitives[0];
    const std::vector<double> positions = test::AccessorValues(read, p.attributes.at("POSITION"));
    const std::vector<double> got = test::AccessorValues(read, p.attributes.at("NORMAL"));
    EXPECT_EQ(positions.size() / 3, normals == GltfNormals::kCorner ? 6u : 8u);
    // Each vertex's normal is that of a corner at its place.
    for (std::size_t v = 0; v < positions.size() / 3; ++v) {
      bool matched = false;
      for (std::uint32_t i = 0; i < model.polygonCount; ++i) {
        const ModelPolygon& polygon = model.polygons[i];
        for (std::uint32_t j = 0; j < polygon.vertexCount; ++j) {
          const std::uint32_t c = polygon.firstCorner + j;
          const ModelPoint& at = model.points[model.cornerPoints[c]];
          const ModelNormal& f = polygon.faceNormal;
          const ModelNormal want = normals == GltfNormals::kCorner ? model.cornerNormals[c]
                                                                   : ModelNormal{-f.x, -f.y, -f.z};
          matched = matched || (positions[v * 3] == static_cast<float>(at.x) &&
                                positions[v * 3 + 1] == static_cast<float>(at.y) &&
                                positions[v * 3 + 2] == static_cast<float>(at.z) &&
                                std::abs(got[v * 3] - want.x) < 1e-6 &&
                                std::abs(got[v * 3 + 1] - want.y) < 1e-6 &&
                                std::abs(got[v * 3 + 2] - want.z) < 1e-6);
        }
      }
      EXPECT_TRUE(matched) << "vertex " << v;
    }
  }
}

// Colour times diffuse level in linear light, metallic 0, roughness from the
// glossiness exponent, the specular level in KHR_materials_specular; only
// the surfaces in use, in table order, then the default one; names as UTF-8.
// (SURF chunks fill the table in their order; Plain has none.)
TEST_F(GltfExport, MaterialsFromTheSurfaces) {
  const ModelStore model = LoadFixture(
      LwobBuilder()
          .SurfaceNames({"Red", "Caf\xe9", "Plain", "Unused"})
          .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
          .Polygons({{{0, 2, 1}, 3}, {{0, 2, 1}, 7}, {{0, 2, 1}, 1}, {{0, 2, 1}, 2}})
          .Surface("Red", {test::Colr(255, 0, 0), test::Diff(128), test::Spec(64), test::Glos(64)})
          .Surface("Caf\xe9", {test::Colr(0, 0, 255), test::Spec(255), test::Glos(1024)})
          .Build());
  tinygltf::Model read;
  ASSERT_EQ(test::LoadGltf(Export(model, "materials.gltf", GltfNormals::kCorner), read), "");

  struct Expected {
    std::string name;
    double base[3];
    double roughness;
    double specular;  // -1: no extension (its default, 1)
  };
  // 128/255 on the screen is 0.2159 in linear light.
  const double half = std::pow((128.0f * (1.0f / 255.0f) + 0.055) / 1.055, 2.4);
  const Expected expected[] = {
      {"Red", {half, 0, 0}, std::pow(2.0 / 66.0, 0.25), 64.0f * (1.0f / 255.0f)},
      {"Caf\xc3\xa9", {0, 0, 1}, std::pow(2.0 / 1026.0, 0.25), -1},
      {"", {1, 1, 1}, 1.0, 0.0},
      {"Default", {1, 1, 1}, 1.0, 0.0},
  };
  ASSERT_EQ(read.materials.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const tinygltf::Material& m = read.materials[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(m.name, e.name);
    const auto& pbr = m.pbrMetallicRoughness;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pbr.baseColorFactor[c], e.base[c], 1e-6);
    EXPECT_EQ(pbr.baseColorFactor[3], 1.0);
    EXPECT_EQ(pbr.metallicFactor, 0.0);
    EXPECT_NEAR(pbr.roughnessFactor, e.roughness, 1e-9);
    const auto extension = m.extensions.find("KHR_materials_specular");
    if (e.specular < 0) {
      EXPECT_EQ(extension, m.extensions.end());
    } else {
      ASSERT_NE(extension, m.extensions.end());
      EXPECT_NEAR(extension->second.Get("specularFactor").GetNumberAsDouble(), e.specular, 1e-6);
    }
  }
  EXPECT_EQ(read.extensionsUsed, std::vector<std::string>{"KHR_materials_specular"});
  // Surfaces 3 (Plain), 7 (outside), 1 (Red), 2 (Café): one primitive
  // each, in material order.
  ASSERT_EQ(read.meshes[0].primitives.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(read.meshes[0].primitives[i].material, i);
}

// Objects that cannot be exported, and outputs that cannot be written: a
// message, and no file.
TEST_F(GltfExport, RefusalsLeaveNoFile) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Bytes object;
    std::string out;  // relative to the test's folder
    std::string message;
  };
  const Bytes cube = Cube();
  const Case cases[] = {
      {"no polygons", LwobBuilder().Points({{0, 0, 0}, {1, 0, 0}}).Polygons({}).Build(), "a.glb",
       "The object has no polygons to export."},
      {"empty polygons only",
       LwobBuilder().Points({{0, 0, 0}}).Polygons({{{}, 1}, {{}, 1}}).Build(), "a.gltf",
       "The object has no polygons to export."},
      {"a point not a number",
       LwobBuilder().Points({{0, 0, 0}, {1, nan, 0}, {0, 1, 0}}).Polygons({{{0, 2, 1}, 1}}).Build(),
       "a.glb",
       "The object has points whose coordinates are not numbers; they cannot be exported."},
      {"no such folder", cube, "missing/a.glb",
       "Cannot write " + dir_ + "/missing/a.glb: No such file or directory."},
      {"a folder", cube, ".", "Cannot write " + dir_ + "/.: Is a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ReadOutcome r = test::ReadObject(c.object);
    ASSERT_EQ(r.result, 1);
    RebuildCornerNormals(r.model, kStartupThreshold);
    const std::string path = dir_ + "/" + c.out;
    EXPECT_EQ(ExportGltf(r.model, path, {}), c.message);
    if (c.out != ".") {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
    std::string bytes = "old";
    if (c.out == "a.glb" || c.out == "a.gltf") {
      EXPECT_EQ(EncodeGltf(r.model, {}, bytes), c.message);
      EXPECT_EQ(bytes, "");
    }
  }
}

TEST(GltfFormat, FromTheExtension) {
  const struct {
    const char* path;
    std::optional<GltfFormat> format;
  } cases[] = {
      {"out.glb", GltfFormat::kBinary},
      {"dir/OUT.GLB", GltfFormat::kBinary},
      {"a.b.gltf", GltfFormat::kText},
      {"x.Gltf", GltfFormat::kText},
      {"out.gltf.bak", std::nullopt},
      {"out.png", std::nullopt},
      {"glb", std::nullopt},
      {"dir.glb/out", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(GltfFormatForPath(c.path), c.format) << c.path;
}

}  // namespace
}  // namespace krovane
