// The LightWave object reader on small objects written by the tests: what it
// reads, how it searches, and how it refuses.
#include "model/lightwave_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/lwob_builder.h"
#include "tests/support/read_object.h"

namespace krovane {
namespace {

using test::Bytes;
using test::Colr;
using test::Diff;
using test::Glos;
using test::LwobBuilder;
using test::LwobPolygon;
using test::ReadObject;
using test::Spec;
using test::Vec3f;

// Seed of the extreme points: each max starts at -kSeed on all three axes and each min at +kSeed,
// so a point replaces a seed only where its coordinate lies strictly inside it.
constexpr double kSeed = 1000000.0;
// The reader scales byte-valued colour, diffuse and specular fields by this float; tests form the
// same float product so exact equality holds.
constexpr float kOneOver255 = 0.003921569f;

// Counter-clockwise in the xy plane, so its face normal is +z after the reader's z negation.
const std::vector<Vec3f> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// Exact comparison: the values in these tests are exactly representable as doubles.
void ExpectPoint(const ModelPoint& p, double x, double y, double z) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
  EXPECT_EQ(p.z, z);
}

// Checks that all six extreme points still hold the seeds, as they do when no point was stored.
void ExpectSeededExtremes(const ModelExtents& e) {
  for (const ModelPoint* p : {&e.maxX, &e.maxY, &e.maxZ}) ExpectPoint(*p, -kSeed, -kSeed, -kSeed);
  for (const ModelPoint* p : {&e.minX, &e.minY, &e.minZ}) ExpectPoint(*p, kSeed, kSeed, kSeed);
}

TEST(LightWaveReader, ReadsPointsPolygonsSurfacesAndExtents) {
  auto r = ReadObject(LwobBuilder()
                          .SurfaceNames({"Red", "Blue"})
                          .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, -2.5f}})
                          .Polygons({{{0, 1, 2}, 1}, {{1, 3, 2}, 2}})
                          .Surface("Red", {Colr(255, 128, 0), Diff(256), Spec(51), Glos(64)})
                          .Surface("Blue", {Colr(0, 0, 255)})
                          .Build());
  ASSERT_EQ(r.result, 1);
  EXPECT_TRUE(r.notifier.notices.empty());
  test::ExpectUsableModel(r.model);
  const ModelStore& m = r.model;

  ASSERT_EQ(m.pointCount, 4u);
  ExpectPoint(m.points[3], 1, 1, 2.5);  // z is negated

  ASSERT_EQ(m.polygonCount, 2u);
  const ModelPolygon& first = m.polygons[0];
  ASSERT_EQ(first.vertexCount, 3u);
  // PointIndex(m, 0, 2) is the point index of the third corner of polygon 0.
  EXPECT_EQ(test::PointIndex(m, 0, 2), 2u);
  // The file's surface number 1 is stored as index 0.
  EXPECT_EQ(first.surfaceIndex, 0u);
  // This reader leaves cornerNormals null.
  EXPECT_EQ(m.cornerNormals, nullptr);
  // The corners (0,0,0), (1,0,0) and (0,1,0) give the unit normal +z.
  ExpectPoint(first.faceNormal, 0, 0, 1);
  EXPECT_EQ(m.polygons[1].surfaceIndex, 1u);

  ASSERT_EQ(m.surfaceCount, 2u);
  const ModelSurface& red = m.surfaces[0];
  EXPECT_STREQ(red.name, "Red");
  EXPECT_FLOAT_EQ(red.colour[0], 1.0f);
  // Equal to the float product the reader forms; the NEAR check below shows it is about 0.502.
  EXPECT_EQ(red.colour[1], 128.0f * kOneOver255);
  EXPECT_NEAR(red.colour[1], 0.50196, 1e-5);
  EXPECT_EQ(red.colour[2], 0.0f);
  EXPECT_NEAR(red.colour[3], 1.0039, 1e-4);  // DIFF 256 is a little above 1
  EXPECT_EQ(red.specular, 51.0f * kOneOver255);
  EXPECT_EQ(red.glossiness, 64.0f);  // not scaled
  EXPECT_STREQ(m.surfaces[1].name, "Blue");
  EXPECT_EQ(m.surfaces[1].colour[3], 1.0f);  // no DIFF: the default

  const ModelExtents& e = m.extents;
  ExpectPoint(e.maxX, 1, 0, 0);  // the first of the two points with x = 1
  ExpectPoint(e.minX, 0, 0, 0);
  ExpectPoint(e.maxY, 0, 1, 0);
  ExpectPoint(e.minY, 0, 0, 0);
  // maxZ is the point whose stored z, 2.5, is largest once the file's -2.5 is negated.
  ExpectPoint(e.maxZ, 1, 1, 2.5);
  ExpectPoint(e.minZ, 0, 0, 0);
  // Each span is max minus min on its axis: 1 - 0, 1 - 0 and 2.5 - 0.
  EXPECT_EQ(e.spanX, 1.0);
  EXPECT_EQ(e.spanY, 1.0);
  EXPECT_EQ(e.spanZ, 2.5);
}

// Files refused before the point list: only the extreme points are seeded,
// the spans of the previous object stay.
TEST(LightWaveReader, RefusesWhatIsNotAnLwobForm) {
  const Bytes object = LwobBuilder().Points(kTriangle).Polygons({{{0, 1, 2}, 1}}).Build();
  Bytes notForm = object;
  // Changing the fourth byte turns the leading FORM tag into something else.
  notForm[3] = 'X';
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty file", {}},
      {"FORM only", {'F', 'O', 'R', 'M'}},
      {"header cut short", Bytes(object.begin(), object.begin() + 10)},
      {"not FORM", notForm},
      {"IFF picture", LwobBuilder().Chunk("BMHD", Bytes(20, 0)).Points(kTriangle).Build("ILBM")},
      {"LWO2", LwobBuilder().Points(kTriangle).Build("LWO2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelStore before;
    // The value 7.0 stands for the spans of an earlier object held in the same store.
    before.extents.spanX = before.extents.spanY = before.extents.spanZ = 7.0;
    auto r = ReadObject(c.bytes, std::move(before));
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.notifier.notices.size(), 1u);
    EXPECT_EQ(r.notifier.notices[0].text, kNotLightWaveMessage);
    // The notice carries an empty caption.
    EXPECT_EQ(r.notifier.notices[0].caption, "");
    ExpectSeededExtremes(r.model.extents);
    EXPECT_EQ(r.model.extents.spanX, 7.0);
    EXPECT_EQ(r.model.extents.spanZ, 7.0);
    // No point array is allocated for a refused file.
    EXPECT_EQ(r.model.points, nullptr);
  }
}

TEST(LightWaveReader, RefusesFilesWithoutPointsBeforePolygons) {
  // One polygon chunk is shared by all cases; what differs is whether, and where, PNTS and POLS
  // stand.
  const Bytes pols = test::PolygonData({{{0, 1, 2}, 1}});
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"no PNTS", LwobBuilder().SurfaceNames({"A"}).Chunk("POLS", pols).Build()},
      {"POLS before PNTS", LwobBuilder().Chunk("POLS", pols).Points(kTriangle).Build()},
      // The search does not back up: the 'P' before "PNTS" hides it.
      {"P before PNTS", LwobBuilder().Raw({'P'}).Points(kTriangle).Chunk("POLS", pols).Build()},
      {"no POLS", LwobBuilder().Points(kTriangle).SurfaceNames({"A"}).Build()},
      {"P before POLS", LwobBuilder().Points(kTriangle).Raw({'P'}).Chunk("POLS", pols).Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReadObject(c.bytes);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.notifier.notices.size(), 1u);
    // These files pass the header check, so the notice is the fatal-file message, not the
    // not-LightWave one.
    EXPECT_EQ(r.notifier.notices[0].text, kFatalFileMessage);
    // The polygon array stays null.
    EXPECT_EQ(r.model.polygons, nullptr);
  }
}

// After a failed POLS search the points, their extremes and spans are new.
TEST(LightWaveReader, KeepsThePointsWhenThePolygonsAreMissing) {
  auto r = ReadObject(LwobBuilder().Points({{-1, 2, 3}, {4, -5, 6}}).Build());
  EXPECT_EQ(r.result, 0);
  ASSERT_EQ(r.model.pointCount, 2u);
  // The second point's z of 6 is stored as -6.
  ExpectPoint(r.model.points[1], 4, -5, -6);
  // maxX is the point with x = 4, the larger of -1 and 4.
  ExpectPoint(r.model.extents.maxX, 4, -5, -6);
  // Spans: x is 4 - (-1) = 5, y is 2 - (-5) = 7, and the stored z values -3 and -6 give 3.
  EXPECT_EQ(r.model.extents.spanX, 5.0);
  EXPECT_EQ(r.model.extents.spanY, 7.0);
  EXPECT_EQ(r.model.extents.spanZ, 3.0);
}

// Identifiers are found wherever their bytes stand, also inside other
// chunks; chunk sizes never skip anything.
TEST(LightWaveReader, FindsChunksInsideOtherChunks) {
  Bytes points = test::PointData(kTriangle);
  Bytes pnts = test::Concat({points, Bytes{0, 0}});  // 38 bytes: 3 points and 2 left over
  // The PNTS identifier and its size 38 are bytes inside a JUNK chunk's data, yet the reader finds
  // and reads them.
  auto r =
      ReadObject(LwobBuilder()
                     .Chunk("JUNK", test::Concat({Bytes{'P', 'N', 'T', 'S', 0, 0, 0, 38}, pnts}))
                     .Polygons({{{2, 1, 0}, 1}})
                     .Build());
  ASSERT_EQ(r.result, 1);
  // 38 bytes hold three 12-byte points; the 2 left over are passed over before the POLS search.
  EXPECT_EQ(r.model.pointCount, 3u);
  ASSERT_EQ(r.model.polygonCount, 1u);
  // The polygon (2, 1, 0) comes from the POLS chunk after JUNK.
  EXPECT_EQ(test::PointIndex(r.model, 0, 0), 2u);
}

TEST(LightWaveReader, PointListSizes) {
  // 30 bytes hold two whole points; the 6 left over are passed over.
  Bytes thirty = test::Concat({test::PointData({{1, 2, 3}, {4, 5, 6}}), Bytes{'X', 0, 0, 0, 0, 0}});
  // The two-corner polygon names points 0 and 1, both of which were kept.
  auto two = ReadObject(LwobBuilder().Chunk("PNTS", thirty).Polygons({{{0, 1}, 1}}).Build());
  ASSERT_EQ(two.result, 1);
  EXPECT_EQ(two.model.pointCount, 2u);
  EXPECT_EQ(two.model.polygonCount, 1u);

  // Fewer than 12 bytes: no point, an array all the same, the seeds as
  // extremes and spans of -2,000,000.
  auto none = ReadObject(LwobBuilder().Chunk("PNTS", Bytes(8, 0)).Polygons({}).Build());
  ASSERT_EQ(none.result, 1);
  EXPECT_EQ(none.model.pointCount, 0u);
  // A point array is allocated even when it holds no point.
  EXPECT_NE(none.model.points, nullptr);
  ExpectSeededExtremes(none.model.extents);
  // Each span is the max seed minus the min seed: -1e6 - 1e6 = -2e6.
  EXPECT_EQ(none.model.extents.spanX, -2 * kSeed);
  EXPECT_EQ(none.model.extents.spanY, -2 * kSeed);
  EXPECT_EQ(none.model.extents.spanZ, -2 * kSeed);
}

TEST(LightWaveReader, ExtremesAreStrictAndStartAtTheSeeds) {
  auto r = ReadObject(LwobBuilder()
                          .Points({{-2e6f, 3, -1}, {-3e6f, 3, 4}, {-2e6f, 1, 2}, {-2.5e6f, -7, -1}})
                          .Polygons({})
                          .Build());
  ASSERT_EQ(r.result, 1);
  const ModelExtents& e = r.model.extents;
  ExpectPoint(e.maxX, -kSeed, -kSeed, -kSeed);  // every x lies below the seed
  // -3e6 is the lowest x and lies inside the +1e6 min seed; its z of 4 is stored as -4.
  ExpectPoint(e.minX, -3e6, 3, -4);
  ExpectPoint(e.maxY, -2e6, 3, 1);  // the first of the two with y = 3
  // minY is the only point with y = -7.
  ExpectPoint(e.minY, -2.5e6, -7, 1);
  ExpectPoint(e.maxZ, -2e6, 3, 1);  // stored z = 1 twice: the first stays
  // minZ is the point whose stored z, -4, is lowest.
  ExpectPoint(e.minZ, -3e6, 3, -4);
  // spanX is maxX.x - minX.x = -1e6 - (-3e6) = 2e6, taken from the unreplaced seed.
  EXPECT_EQ(e.spanX, -kSeed + 3e6);
}

TEST(LightWaveReader, ReadsPolygonsOfAnyCornerCount) {
  auto r = ReadObject(LwobBuilder()
                          .Points(kTriangle)
                          .Polygons({{{2}, 1}, {{0, 1}, 1}, {{}, 1}, {{0, 1, 2, 0}, 1}})
                          .Build());
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.model.polygonCount, 4u);
  // A one-corner polygon is kept as it is.
  EXPECT_EQ(r.model.polygons[0].vertexCount, 1u);
  EXPECT_EQ(test::PointIndex(r.model, 0, 0), 2u);
  EXPECT_EQ(r.model.polygons[1].vertexCount, 2u);
  ExpectPoint(r.model.polygons[1].faceNormal, 0, 0, 0);  // not computed
  // A polygon with no corners is kept too.
  EXPECT_EQ(r.model.polygons[2].vertexCount, 0u);
  EXPECT_EQ(r.model.polygons[3].vertexCount, 4u);
  // The four-corner polygon lies in the xy plane like the triangle and gets the same +z normal.
  ExpectPoint(r.model.polygons[3].faceNormal, 0, 0, 1);

  // A POLS chunk with no polygons still succeeds, with an allocated but empty polygon array.
  auto empty = ReadObject(LwobBuilder().Points(kTriangle).Polygons({}).Build());
  ASSERT_EQ(empty.result, 1);
  EXPECT_EQ(empty.model.polygonCount, 0u);
  EXPECT_NE(empty.model.polygons, nullptr);
}

// The reader has no notion of detail polygons: the detail count after a
// negative surface number is read as the next polygon's corner count.
TEST(LightWaveReader, ReadsDetailPolygonsAsPlainWords) {
  Bytes pols;
  // A triangle (3; 0, 1, 2) on surface -1, then detail count 1 read as a one-corner polygon on
  // point 3 with surface word 0, then a one-corner polygon on point 2 with surface 1.
  for (std::uint16_t word :
       std::initializer_list<std::uint16_t>{3, 0, 1, 2, 0xFFFF, 1, 3, 0, 1, 2, 1})
    test::PutU16(pols, word);
  auto r = ReadObject(LwobBuilder()
                          .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}})
                          .Chunk("POLS", pols)
                          .Build());
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.model.polygonCount, 3u);
  EXPECT_EQ(r.model.polygons[0].surfaceIndex, 0u);  // -1
  EXPECT_EQ(r.model.polygons[1].vertexCount, 1u);   // the detail count
  EXPECT_EQ(test::PointIndex(r.model, 1, 0), 3u);
  EXPECT_EQ(r.model.polygons[1].surfaceIndex, 65535u);  // the word 0
  EXPECT_EQ(r.model.polygons[2].vertexCount, 1u);
  // The last polygon's single corner is point 2.
  EXPECT_EQ(test::PointIndex(r.model, 2, 0), 2u);
}

// Stored as |n| - 1 whatever n is; Surface() gives indices past the table
// the default surface.
TEST(LightWaveReader, SurfaceNumbersBecomeIndices) {
  // The index is |n| - 1 kept to 16 bits, so 0 wraps to 65535 and -32768 gives 32767; any index at
  // or past the two-entry table gives the default surface.
  struct Case {
    std::int16_t number;
    std::uint16_t index;
    bool defaultSurface;
  } cases[] = {{1, 0, false}, {2, 1, false}, {-2, 1, false},        {0, 65535, true},
               {3, 2, true},  {-3, 2, true}, {-32768, 32767, true}, {32767, 32766, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Both named surfaces are black, so a colour of 1 shows that the default surface was returned.
    auto r = ReadObject(LwobBuilder()
                            .SurfaceNames({"A", "B"})
                            .Points(kTriangle)
                            .Polygons({{{0, 1, 2}, c.number}})
                            .Surface("A", {Colr(0, 0, 0)})
                            .Surface("B", {Colr(0, 0, 0)})
                            .Build());
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.model.polygonCount, 1u);
    EXPECT_EQ(r.model.polygons[0].surfaceIndex, c.index);
    const ModelSurface& s = r.model.Surface(c.index);
    // The default surface's colour starts at 1, the table's entries here at 0.
    EXPECT_EQ(s.colour[0], c.defaultSurface ? 1.0f : 0.0f);
  }
}

// A polygon naming a point past the list is dropped; the others keep their
// order.
TEST(LightWaveReader, DropsPolygonsWithPointIndicesOutOfRange) {
  // The polygons naming point 3 or 65535 of a three-point list are dropped; the kept ones carry
  // surfaces 1, 2 and 3.
  auto r = ReadObject(LwobBuilder()
                          .Points(kTriangle)
                          .Polygons({{{0, 1, 2}, 1},
                                     {{0, 3, 1}, 1},
                                     {{2, 1}, 2},
                                     {{65535}, 1},
                                     {{1, 2, 0, 3}, 1},
                                     {{2, 0, 1}, 3}})
                          .Build());
  ASSERT_EQ(r.result, 1);
  test::ExpectUsableModel(r.model);
  ASSERT_EQ(r.model.polygonCount, 3u);
  EXPECT_EQ(r.model.polygons[0].surfaceIndex, 0u);
  EXPECT_EQ(r.model.polygons[1].surfaceIndex, 1u);
  // Index 2, from surface 3, shows the last kept polygon now stands third.
  EXPECT_EQ(r.model.polygons[2].surfaceIndex, 2u);
}

// A polygon cut short by the end of the file is dropped.
TEST(LightWaveReader, DropsAPolygonCutShortByTheEndOfTheFile) {
  // Each triangle takes 10 bytes (count, three indices, surface), 20 in all.
  Bytes pols = test::PolygonData({{{0, 1, 2}, 1}, {{2, 1, 0}, 1}});
  // Dropping one byte cuts the second polygon's surface word while the declared size still says
  // 20.
  pols.resize(pols.size() - 1);
  auto r = ReadObject(LwobBuilder().Points(kTriangle).ChunkWithSize("POLS", 20, pols).Build());
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.model.polygonCount, 1u);
  // The surviving polygon is the first one, starting at point 0.
  EXPECT_EQ(test::PointIndex(r.model, 0, 0), 0u);
}

TEST(LightWaveReader, FindsSurfaceNamesAnywhere) {
  const std::vector<LwobPolygon> pols = {{{0, 1, 2}, 1}};
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"before PNTS", LwobBuilder().SurfaceNames({"S"}).Points(kTriangle).Polygons(pols).Build()},
      {"between", LwobBuilder().Points(kTriangle).SurfaceNames({"S"}).Polygons(pols).Build()},
      {"after POLS", LwobBuilder().Points(kTriangle).Polygons(pols).SurfaceNames({"S"}).Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReadObject(c.bytes);
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.model.surfaceCount, 1u);
    EXPECT_STREQ(r.model.surfaces[0].name, "");  // no SURF: the defaults
    EXPECT_EQ(r.model.surfaces[0].colour[0], 1.0f);
  }

  // A SURF chunk without any SRFS chunk leaves no surface table.
  auto none = ReadObject(LwobBuilder().Points(kTriangle).Polygons(pols).Surface("S", {}).Build());
  ASSERT_EQ(none.result, 1);
  EXPECT_EQ(none.model.surfaces, nullptr);
  EXPECT_EQ(none.model.surfaceCount, 0u);
}

TEST(LightWaveReader, CountsOneNamePerEvenZeroByte) {
  // Names of lengths 0, 1, 2, 3 and 70 cover both odd and even lengths before padding; the count
  // must still be one per name.
  auto r = ReadObject(LwobBuilder()
                          .SurfaceNames({"", "a", "ab", "abc", std::string(70, 'n')})
                          .Points(kTriangle)
                          .Polygons({})
                          .Build());
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.model.surfaceCount, 5u);
}

// Expected result of one SURF chunk: the name as kept, the colour slots red, green, blue and
// diffuse, then specular and glossiness.
struct SurfaceCase {
  const char* name;
  Bytes surfData;
  std::string expectedName;
  float colour[4];
  float specular;
  float glossiness;
};

// One SURF chunk, read into the first surface.
void CheckSurface(const SurfaceCase& c) {
  SCOPED_TRACE(c.name);
  // Only the SURF data varies; the single name makes a one-entry table for the chunk to fill.
  auto r = ReadObject(LwobBuilder()
                          .SurfaceNames({"S"})
                          .Points(kTriangle)
                          .Polygons({})
                          .Chunk("SURF", c.surfData)
                          .Build());
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.model.surfaceCount, 1u);
  const ModelSurface& s = r.model.surfaces[0];
  // The name is compared with a std::string, so the text is compared, not the pointer.
  EXPECT_EQ(s.name, c.expectedName);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.colour[i], c.colour[i]) << "colour " << i;
  EXPECT_EQ(s.specular, c.specular);
  EXPECT_EQ(s.glossiness, c.glossiness);
}

TEST(LightWaveReader, ScansSurfaceSubChunksAfterTheColour) {
  using test::SurfaceData;
  const float k = kOneOver255;
  Bytes longName(64, 'n');  // no terminator within 64 bytes
  // The COLR follows the 64 name bytes and is still found by the scan, along with the GLOS after
  // it.
  Bytes colourInName = test::Concat({longName, Colr(0, 255, 0), Glos(9)});
  // A COLR found first moves the start of the DIFF, SPEC and GLOS scans past it, so a DIFF before
  // it is missed; only the first COLR counts, the last DIFF wins, and unread specular and
  // glossiness stay 0.
  const SurfaceCase cases[] = {
      {"all four",
       SurfaceData("A", {Colr(10, 20, 30), Diff(40), Spec(50), Glos(60)}),
       "A",
       {10 * k, 20 * k, 30 * k, 40 * k},
       50 * k,
       60},
      {"any order after COLR",
       SurfaceData("A", {Colr(1, 2, 3), Glos(6), Spec(5), Diff(4)}),
       "A",
       {k, 2 * k, 3 * k, 4 * k},
       5 * k,
       6},
      {"DIFF before COLR is not seen",
       SurfaceData("A", {Diff(4), Colr(1, 2, 3)}),
       "A",
       {k, 2 * k, 3 * k, 1},
       0,
       0},
      {"only the first COLR",
       SurfaceData("A", {Colr(1, 2, 3), Colr(9, 9, 9)}),
       "A",
       {k, 2 * k, 3 * k, 1},
       0,
       0},
      {"the last DIFF",
       SurfaceData("A", {Colr(1, 2, 3), Diff(4), Diff(7)}),
       "A",
       {k, 2 * k, 3 * k, 7 * k},
       0,
       0},
      // Without COLR the scans start right after the name.
      {"no COLR", SurfaceData("A", {Spec(5), Diff(4), Glos(6)}), "A", {1, 1, 1, 4 * k}, 5 * k, 6},
      // 64 bytes are read as the name, 63 kept; the rest is scanned.
      {"long name", colourInName, std::string(63, 'n'), {0, 255 * k, 0, 1}, 0, 9},
  };
  for (const SurfaceCase& c : cases) CheckSurface(c);
}

// The byte counter ends the scans at the chunk's size, not at its bytes.
TEST(LightWaveReader, StopsScanningAtTheChunkSize) {
  Bytes data = test::SurfaceData("A", {Colr(1, 2, 3), Diff(4), Glos(6)});
  // The declared size 2 + 10 + 8 counts the padded name, the COLR and the DIFF, so the GLOS
  // written after them lies outside it.
  auto r = ReadObject(LwobBuilder()
                          .SurfaceNames({"S"})
                          .Points(kTriangle)
                          .Polygons({})
                          .ChunkWithSize("SURF", 2 + 10 + 8, data)  // the GLOS lies beyond
                          .Build());
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.model.surfaces[0].colour[3], 4 * kOneOver255);
  // Glossiness keeps its default 0.
  EXPECT_EQ(r.model.surfaces[0].glossiness, 0.0f);
}

TEST(LightWaveReader, FillsSurfacesInSurfChunkOrder) {
  // More SURF chunks than names: the extras are ignored.
  auto extra = ReadObject(LwobBuilder()
                              .SurfaceNames({"One"})
                              .Points(kTriangle)
                              .Polygons({})
                              .Surface("Two", {Colr(2, 2, 2)})  // names are not compared
                              .Surface("Three", {Colr(3, 3, 3)})
                              .Build());
  ASSERT_EQ(extra.result, 1);
  EXPECT_TRUE(extra.notifier.notices.empty());
  ASSERT_EQ(extra.model.surfaceCount, 1u);
  // The first SURF fills the first table entry whatever name it carries.
  EXPECT_STREQ(extra.model.surfaces[0].name, "Two");

  // Fewer: the rest keep the defaults.
  auto fewer = ReadObject(LwobBuilder()
                              .SurfaceNames({"One", "Two"})
                              .Points(kTriangle)
                              .Polygons({})
                              .Surface("One", {Colr(2, 2, 2)})
                              .Build());
  ASSERT_EQ(fewer.result, 1);
  ASSERT_EQ(fewer.model.surfaceCount, 2u);
  EXPECT_STREQ(fewer.model.surfaces[1].name, "");
  // The unfilled entry keeps the default name and colour.
  EXPECT_EQ(fewer.model.surfaces[1].colour[0], 1.0f);
}

// The next SURF search starts where the scans of a chunk end, at its end
// also when it has no COLR: a "SURF" inside its data is not taken.
TEST(LightWaveReader, SearchesTheNextSurfAfterTheChunk) {
  Bytes inner;
  // These bytes form a complete SURF chunk of size 2 named "X", placed inside the outer SURF's
  // data.
  test::PutText(inner, "SURF");
  test::PutU32(inner, 2);
  test::PutName(inner, "X");
  auto r = ReadObject(LwobBuilder()
                          .SurfaceNames({"A", "B"})
                          .Points(kTriangle)
                          .Polygons({})
                          .Chunk("SURF", test::Concat({test::SurfaceData("A", {Diff(4)}), inner}))
                          .Surface("B", {})
                          .Build());
  ASSERT_EQ(r.result, 1);
  // The inner SURF was passed over because the search resumed at the outer chunk's end, so "B"
  // fills the second entry.
  EXPECT_STREQ(r.model.surfaces[0].name, "A");
  EXPECT_STREQ(r.model.surfaces[1].name, "B");
}

// The search does not back up: a surface word ending in 'S' right before
// the first SURF hides it.
TEST(LightWaveReader, MissesAnIdentifierRightAfterItsFirstCharacter) {
  auto r = ReadObject(LwobBuilder()
                          .SurfaceNames({"A"})
                          .Points(kTriangle)
                          .Polygons({{{0, 1, 2}, 0x53}})
                          .Surface("A", {Colr(0, 0, 0)})
                          .Build());
  ASSERT_EQ(r.result, 1);
  // The first SURF was missed, so the only surface keeps the default name and colour.
  EXPECT_STREQ(r.model.surfaces[0].name, "");
  EXPECT_EQ(r.model.surfaces[0].colour[0], 1.0f);
}

TEST(ComputeFaceNormal, UnitNormalOrZeroWithoutADirection) {
  struct Case {
    const char* name;
    ModelPoint p0, p1, p2;
    ModelNormal expected;
  } cases[] = {
      {"counter-clockwise in xy", {0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1}},
      {"clockwise in xy", {0, 0, 0}, {0, 3, 0}, {2, 0, 0}, {0, 0, -1}},
      {"in yz", {5, 0, 0}, {5, 1, 0}, {5, 0, 1}, {1, 0, 0}},
      {"on one line", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
      {"one place", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}},
      {"not finite", {0, 0, 0}, {INFINITY, 0, 0}, {0, 1, 0}, {0, 0, 0}},
  };
  // Collinear, coincident or non-finite corners have no direction, and the function returns zero
  // for them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelNormal n = ComputeFaceNormal(c.p0, c.p1, c.p2);
    ExpectPoint(n, c.expected.x, c.expected.y, c.expected.z);
  }
  // The edges (1,0,0) and (0,1,1) have the cross product (0,-1,1) of length sqrt 2, which
  // normalises to (0, -sqrt 0.5, sqrt 0.5).
  ModelNormal slanted = ComputeFaceNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 1});
  EXPECT_DOUBLE_EQ(slanted.y, -std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(slanted.z, std::sqrt(0.5));
}

}  // namespace
}  // namespace krovane
