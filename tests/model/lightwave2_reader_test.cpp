// The LWO2/LWO3 reader on objects written by the tests: what the store holds,
// what is refused, and how damage is handled.
#include "model/lightwave2_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/lightwave_reader.h"
#include "tests/support/allocation_failures.h"
#include "tests/support/lwo2_builder.h"
#include "tests/support/read_object.h"

namespace krovane {
namespace {

using test::Bytes;
using test::ColourData;
using test::LevelData;
using test::Lwo2Builder;
using test::ReadObject;
using test::Vec3f;

constexpr double kSeed = 1000000.0;

const std::vector<Vec3f> kQuadPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// The point indices of polygon i, as stored.
std::vector<std::uint32_t> Corners(const ModelStore& m, std::uint32_t i) {
  const ModelPolygon& p = m.polygons[i];
  return {&m.cornerPoints[p.firstCorner], &m.cornerPoints[p.firstCorner] + p.vertexCount};
}

using Corners2 = std::vector<std::vector<std::uint32_t>>;

// Every polygon's corners, in store order.
Corners2 AllCorners(const ModelStore& m) {
  Corners2 all;
  for (std::uint32_t i = 0; i < m.polygonCount; ++i) all.push_back(Corners(m, i));
  return all;
}

std::vector<std::uint32_t> SurfaceIndices(const ModelStore& m) {
  std::vector<std::uint32_t> indices;
  for (std::uint32_t i = 0; i < m.polygonCount; ++i) indices.push_back(m.polygons[i].surfaceIndex);
  return indices;
}

// A small object in both formats: two layers, tagged polygons of several
// types, one surface of each kind of record.
TEST(LightWave2Reader, ReadsTheStore) {
  constexpr std::uint32_t kNone = kUntaggedSurface;
  struct Case {
    const char* name;
    Bytes bytes;
    Corners2 corners;
    std::vector<std::uint32_t> surfaces;
  } cases[] = {
      // The second layer's polygons index its own points, after the first's.
      {"layers",
       Lwo2Builder()
           .Tags({"A", "B"})
           .Layer(0, {5, 5, 5})
           .Points(kQuadPoints)
           .Polygons("FACE", {{{0, 1, 2, 3}}})
           .PolygonTags("SURF", {{0, 1}})
           .Layer(1)
           .Points({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}})
           .Polygons("FACE", {{{0, 1, 2}}, {{2, 1, 0}}})
           .PolygonTags("SURF", {{1, 0}})
           .Build(),
       {{0, 1, 2, 3}, {4, 5, 6}, {6, 5, 4}},
       {1, kNone, 0}},
      // Four-byte indices have their top byte masked off; the count word's
      // six high bits are flags.
      {"wide indices and flags",
       Lwo2Builder()
           .Points(kQuadPoints)
           .Polygons("FACE", {{{3, 2, 1}, 0x3F}, {{0, 1, 2}, 0}}, true)
           .Build(),
       {{3, 2, 1}, {0, 1, 2}},
       {kNone, kNone}},
      // PTCH and SUBD cages are kept; CURV, BONE, MBAL and unknown types go
      // with their polygon tags.
      {"polygon types",
       Lwo2Builder()
           .Tags({"A"})
           .Points(kQuadPoints)
           .Polygons("PTCH", {{{0, 1, 2, 3}}})
           .Polygons("CURV", {{{0, 1, 2}}})
           .PolygonTags("SURF", {{0, 0}})
           .Polygons("SUBD", {{{3, 2, 1, 0}}})
           .PolygonTags("SURF", {{0, 0}})
           .Polygons("BONE", {{{0, 1}}})
           .Polygons("MBAL", {{{0}}})
           .Polygons("WHAT", {{{1, 2, 3}}})
           .PolygonTags("SURF", {{0, 0}})
           .Build(),
       {{0, 1, 2, 3}, {3, 2, 1, 0}},
       {kNone, 0}},
      // Dropped polygons (a point of another layer, no corners, cut short by
      // the chunk's end) still count for the polygon tags' numbers. Tags past
      // the table stay as they are (the default surface draws them), a later
      // tag of a polygon wins, other tag types and tags before any POLS or of
      // polygons past the list are passed over.
      {"dropped polygons and tags",
       Lwo2Builder()
           .Tags({"A", "B"})
           .PolygonTags("SURF", {{0, 1}})
           .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
           .Points(kQuadPoints)
           .Chunk("POLS", test::Concat({test::Lwo2PolygonData(
                                            "FACE", {{{0, 1, 4}}, {{}}, {{0, 1, 2}}, {{2, 1, 0}}}),
                                        Bytes{0x00, 0x03, 0x00, 0x01}}))
           .PolygonTags("SURF", {{2, 0}, {3, 7}, {2, 1}, {9, 0}, {0, 1}})
           .PolygonTags("PART", {{2, 0}})
           .Build(),
       {{3, 4, 5}, {5, 4, 3}},
       {1, 7}},
      // Odd-sized chunks and sub-chunks have a pad byte; a TAGS chunk may end
      // without the pad of its last string.
      {"odd sizes",
       Lwo2Builder()
           .Chunk("JUNK", {1, 2, 3})
           .Chunk("TAGS", {'A', 'b', 0})
           .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
           .Polygons("FACE", {{{0, 1, 2}}})
           .PolygonTags("SURF", {{0, 0}})
           .Build(),
       {{0, 1, 2}},
       {0}},
  };
  for (Case& c : cases) {
    for (const char* form : {"LWO2", "LWO3"}) {
      SCOPED_TRACE(std::string(c.name) + " " + form);
      std::memcpy(c.bytes.data() + 8, form, 4);
      auto r = ReadObject(c.bytes);
      ASSERT_EQ(r.result, 1);
      EXPECT_TRUE(r.notifier.notices.empty());
      test::ExpectUsableModel(r.model);
      EXPECT_EQ(AllCorners(r.model), c.corners);
      EXPECT_EQ(SurfaceIndices(r.model), c.surfaces);
    }
  }
}

// Points as LWOB objects have them (z negated), extents by the same rule
// over every layer, face normals from the first three corners.
TEST(LightWave2Reader, PointsExtentsAndNormals) {
  auto r = ReadObject(Lwo2Builder()
                          .Layer()
                          .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
                          .Polygons("FACE", {{{0, 1, 2}}})
                          .Layer(1)
                          .Points({{0.1f, -2, 3}, {2, 0, -1}, {2, 5, -1}})
                          .Polygons("FACE", {{{0}}})
                          .Build());
  ASSERT_EQ(r.result, 1);
  const ModelStore& m = r.model;
  ASSERT_EQ(m.pointCount, 6u);
  EXPECT_EQ(m.points[3].x, static_cast<double>(0.1f));
  EXPECT_EQ(m.points[3].z, -3.0);
  const ModelExtents& e = m.extents;
  EXPECT_EQ(e.maxX.y, 0.0);  // the first of the two points with x = 2
  EXPECT_EQ(e.minY.x, static_cast<double>(0.1f));
  EXPECT_EQ(e.maxZ.z, 1.0);
  EXPECT_EQ(e.minZ.z, -3.0);
  EXPECT_EQ(e.spanY, 7.0);
  EXPECT_EQ(m.polygons[0].faceNormal.z, 1.0);
  EXPECT_EQ(m.polygons[1].vertexCount, 1u);
}

// The surface table is the tags in order; each entry has the values of the
// last surface record of its name, LWO2 chunks and LWO3 forms alike.
TEST(LightWave2Reader, SurfaceTable) {
  const Bytes bytes =
      Lwo2Builder()
          .Tags({"Red", "Plain"})
          .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
          .Polygons("FACE", {{{0, 1, 2}}})
          .Surface("Red", {{"SPEC", LevelData(0.9f)}})
          .Surface("Red",
                   {{"COLR", ColourData(1, 0.5f, 0.25f)},
                    {"DIFF", LevelData(0.75f)},
                    {"GLOS", LevelData(0.2f)},
                    {"ODD_", {1, 2, 3}},
                    {"GLOS", LevelData(0.4f)}},
                   "Plain")
          .Tags({"Nested", "Red", "Wrong"})
          .NestedSurface("Nested", {{"FORM", {'N', 'O', 'D', 'S', 'C', 'O', 'L', 'R'}},
                                    {"COLR", ColourData(0, 1, 0)},
                                    {"SPEC", LevelData(0.5f)}})
          .Surface("Wrong", {{"COLR", ColourData(NAN, 0, 0)},
                             {"DIFF", LevelData(INFINITY)},
                             {"GLOS", LevelData(40)},
                             {"SPEC", Bytes{0, 0}}})
          .Surface("Unused", {{"COLR", ColourData(0, 0, 0)}})
          .Build();
  auto r = ReadObject(bytes);
  ASSERT_EQ(r.result, 1);
  const ModelStore& m = r.model;
  ASSERT_EQ(m.surfaceCount, 5u);
  const char* names[] = {"Red", "Plain", "Nested", "Red", "Wrong"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(m.surfaces[i].name, names[i]);

  for (std::uint32_t i : {0u, 3u}) {
    const ModelSurface& red = m.surfaces[i];
    EXPECT_EQ(red.colour[1], 0.5f);
    EXPECT_EQ(red.colour[2], 0.25f);
    EXPECT_EQ(red.colour[3], 0.75f);
    EXPECT_EQ(red.specular, 0.0f);     // only the earlier record had SPEC
    EXPECT_EQ(red.glossiness, 64.0f);  // 2^(10 g + 2) of the later GLOS
  }
  const ModelSurface& plain = m.surfaces[1];  // the source surface is not followed
  EXPECT_EQ(plain.colour[0], 1.0f);
  EXPECT_EQ(plain.colour[3], 1.0f);
  EXPECT_EQ(plain.glossiness, 0.0f);
  const ModelSurface& nested = m.surfaces[2];
  EXPECT_EQ(nested.colour[0], 0.0f);
  EXPECT_EQ(nested.colour[1], 1.0f);
  EXPECT_EQ(nested.specular, 0.5f);
  const ModelSurface& wrong = m.surfaces[4];  // numbers that are not finite keep the defaults
  EXPECT_EQ(wrong.colour[0], 1.0f);
  EXPECT_EQ(wrong.colour[3], 1.0f);
  EXPECT_EQ(wrong.glossiness, 0.0f);
  EXPECT_EQ(wrong.specular, 0.0f);
}

TEST(LightWave2Reader, GlossinessIsTheSpecularExponent) {
  for (auto [g, n] : {std::pair{0.2f, 16.0f}, {0.4f, 64.0f}, {0.6f, 256.0f}, {0.0f, 4.0f}}) {
    SCOPED_TRACE(g);
    auto r = ReadObject(Lwo2Builder()
                            .Tags({"S"})
                            .Points({{0, 0, 0}})
                            .Polygons("FACE", {})
                            .Surface("S", {{"GLOS", LevelData(g)}})
                            .Build());
    ASSERT_EQ(r.result, 1);
    EXPECT_FLOAT_EQ(r.model.surfaces[0].glossiness, n);
  }
}

TEST(LightWave2Reader, Refusals) {
  const Bytes object = Lwo2Builder().Points(kQuadPoints).Polygons("FACE", {{{0, 1, 2}}}).Build();
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"picture", Lwo2Builder().Chunk("BMHD", Bytes(20)).Build("ILBM"), kNotLightWaveMessage},
      {"unknown form", Lwo2Builder().Points(kQuadPoints).Build("LWO4"), kNotLightWaveMessage},
      {"not IFF", Bytes{'L', 'W', 'O', '2', 0, 0, 0, 4, 'L', 'W', 'O', '2'}, kNotLightWaveMessage},
      {"header only", Lwo2Builder().Build(), kFatalFileMessage},
      {"no points", Lwo2Builder().Polygons("FACE", {{{0, 1, 2}}}).Build(), kFatalFileMessage},
      {"no polygons", Lwo2Builder().Points(kQuadPoints).Build("LWO3"), kFatalFileMessage},
      // A huge PNTS reads the rest of the file as points and hides the POLS.
      {"PNTS past the end",
       Lwo2Builder()
           .ChunkWithSize("PNTS", 0xFFFFFFF0, test::PointData(kQuadPoints))
           .Polygons("FACE", {{{0, 1, 2}}})
           .Build(),
       kFatalFileMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReadObject(c.bytes);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.notifier.notices.size(), 1u);
    EXPECT_EQ(r.notifier.notices[0].text, c.message);
    EXPECT_EQ(r.model.points, nullptr);
    EXPECT_EQ(r.model.extents.maxX.x, -kSeed);
  }
  EXPECT_EQ(ReadObject(object).result, 1);
}

// Damage after the point list is read up to where it starts.
TEST(LightWave2Reader, ReadsUpToTheDamage) {
  const Bytes polygons = test::Lwo2PolygonData("FACE", {{{0, 1, 2}}, {{0, 2, 3}}});
  const Bytes oddSurface =
      test::Concat({test::Lwo2SurfaceData("S", {{"DIFF", LevelData(0.5f)}}), Bytes{7}});
  const auto WithoutLastByte = [](Bytes b) {
    b.pop_back();
    return b;
  };
  const Bytes object = Lwo2Builder()
                           .Tags({"S"})
                           .Points(kQuadPoints)
                           .Polygons("FACE", {{{0, 1, 2}}, {{0, 2, 3}}})
                           .PolygonTags("SURF", {{0, 0}, {1, 0}})
                           .Surface("S", {{"DIFF", LevelData(0.5f)}})
                           .Build();
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t polygons;
    float diffuse;
  } cases[] = {
      {"whole", object, 2, 0.5f},
      {"pad byte missing at the end",
       WithoutLastByte(Lwo2Builder()
                           .Tags({"S"})
                           .Points(kQuadPoints)
                           .Polygons("FACE", {{{0, 1, 2}}, {{0, 2, 3}}})
                           .Chunk("SURF", oddSurface)
                           .Build()),
       2, 0.5f},
      {"POLS past the end",
       Lwo2Builder().Tags({"S"}).Points(kQuadPoints).ChunkWithSize("POLS", 1000, polygons).Build(),
       2, 1.0f},
      // header, TAGS, PNTS, POLS header and type, first polygon, 3 bytes
      {"cut in the second polygon",
       Bytes(object.begin(), object.begin() + 12 + 10 + 56 + 12 + 8 + 3), 1, 1.0f},
      {"sub-chunk past its surface",
       Lwo2Builder()
           .Tags({"S"})
           .Points(kQuadPoints)
           .Polygons("FACE", {{{0, 1, 2}}})
           .Surface("S", {{"DIFF", LevelData(0.5f)}, {"SPEC", LevelData(0.5f)}})
           .Build(),
       1, 0.5f},
  };
  // The DIFF sub-chunk of the last case says it is larger than its surface:
  // its value is read, the SPEC after it is not.
  Bytes& last = cases[4].bytes;
  last[last.size() - 20] = 0xFF;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReadObject(c.bytes);
    ASSERT_EQ(r.result, 1);
    test::ExpectUsableModel(r.model);
    EXPECT_EQ(r.model.polygonCount, c.polygons);
    ASSERT_EQ(r.model.surfaceCount, 1u);
    EXPECT_EQ(r.model.surfaces[0].colour[3], c.diffuse);
    EXPECT_EQ(r.model.surfaces[0].specular, 0.0f);
  }
}

// Indices past 0xFF00 are written in four bytes; the reader has no 16-bit
// limits.
TEST(LightWave2Reader, MoreThan65535Points) {
  std::vector<Vec3f> points(70000);
  points[69999] = {7, 0, 0};
  std::vector<test::Lwo2Polygon> triangles(70000, test::Lwo2Polygon{{0, 69999, 65280}});
  triangles[1] = {{69999, 65279, 70000}};  // no point 70000: dropped
  auto r = ReadObject(Lwo2Builder().Points(points).Polygons("FACE", triangles).Build());
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.model.pointCount, 70000u);
  EXPECT_EQ(r.model.polygonCount, 69999u);
  EXPECT_EQ(Corners(r.model, 69998), (std::vector<std::uint32_t>{0, 69999, 65280}));
  EXPECT_EQ(r.model.extents.maxX.x, 7.0);
}

// A failed allocation ends the read with "Out of memory." and leaves a
// released store; with enough memory the same file reads.
TEST(LightWave2Reader, OutOfMemoryAtEachAllocation) {
  const Bytes object = Lwo2Builder()
                           .Tags({"S", "T"})
                           .Points(kQuadPoints)
                           .Polygons("FACE", {{{0, 1, 2}}, {{0, 2, 3}}})
                           .PolygonTags("SURF", {{0, 0}, {1, 1}})
                           .Surface("S", {{"DIFF", LevelData(0.5f)}})
                           .Build();
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[object.size()]);
  std::memcpy(copy.get(), object.data(), object.size());
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 20);
    ModelStore model;
    RecordingNotifier notifier;
    ByteStream stream({copy.get(), object.size()});
    int result = 0;
    {
      test::FailingAllocation failing(n);
      result = ReadLightWaveObject(stream, model, notifier);
    }
    test::ExpectUsableModel(model);
    if (result == 1) {
      EXPECT_TRUE(notifier.notices.empty());
      EXPECT_EQ(model.polygonCount, 2u);
      EXPECT_GE(n, 4);  // at least points, polygons, corners and surfaces
      break;
    }
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, kOutOfMemoryMessage);
    EXPECT_EQ(model.points, nullptr);
    EXPECT_EQ(model.pointCount, 0u);
  }
}

}  // namespace
}  // namespace krovane
