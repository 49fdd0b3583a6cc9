// The LightWave object reader on hostile input: lying sizes, counts past the
// 16-bit limits, failed allocations, cut and damaged files.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model/lightwave_reader.h"
#include "tests/support/allocation_failures.h"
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

const std::vector<Vec3f> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::vector<LwobPolygon> kTwoPolygons = {{{0, 1, 2}, 1}, {{2, 1, 0}, 2}};

// An object that uses every chunk and sub-chunk the reader knows, with
// polygons of one to four corners and a detail-polygon mark.
Bytes FullObject() {
  return LwobBuilder()
      .SurfaceNames({"Front", "Back"})
      .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}})
      .Polygons({{{0, 1, 2}, 1}, {{1, 3, 2, 0}, -2}, {{0}, 1}, {{1, 2}, 2}})
      .Chunk("JUNK", {'C', 'D', 'S', 'G'})
      .Surface("Front", {Colr(255, 128, 0), Diff(200), Spec(100), Glos(64)})
      .Surface("Back", {Glos(16), Colr(0, 0, 255), Spec(30), Diff(256)})
      .Build();
}

// Sizes far beyond the file's end are bounded by the file: nothing hangs,
// nothing is read or allocated past it.
TEST(LightWaveReaderLimits, SizesPastTheEndOfTheFile) {
  const Bytes twoPoints = test::PointData({{1, 2, 3}, {4, 5, 6}});
  const Bytes cutPoints = test::Concat({twoPoints, Bytes{1, 2, 3, 4, 5}});
  const Bytes pols = test::PolygonData(kTwoPolygons);
  const Bytes surf = test::SurfaceData("A", {Colr(0, 0, 0), Diff(4)});
  const Bytes surfWithoutColour = test::SurfaceData("A", {Spec(5), Glos(6)});
  struct Case {
    const char* name;
    Bytes bytes;
    int result;
    std::uint32_t points;
    std::uint32_t polygons;
    std::uint32_t surfaces;
  } cases[] = {
      // Only whole points are kept; the POLS search then starts at the end.
      {"PNTS cut short", LwobBuilder().ChunkWithSize("PNTS", 0xFFFFFFFF, cutPoints).Build(), 0, 2,
       0, 0},
      {"PNTS over POLS",
       LwobBuilder().ChunkWithSize("PNTS", 0xFFFFFFF0, twoPoints).Chunk("POLS", pols).Build(), 0, 4,
       0, 0},
      {"POLS 2^32-1",
       LwobBuilder().Points(kTriangle).ChunkWithSize("POLS", 0xFFFFFFFF, pols).Build(), 1, 3, 2, 0},
      {"POLS 2^31", LwobBuilder().Points(kTriangle).ChunkWithSize("POLS", 0x80000000, pols).Build(),
       1, 3, 2, 0},
      {"SRFS 2^32-1",
       LwobBuilder()
           .Points(kTriangle)
           .Polygons(kTwoPolygons)
           .ChunkWithSize("SRFS", 0xFFFFFFFF, test::NameData({"A", "B", "C"}))
           .Build(),
       1, 3, 2, 3},
      {"SURF 2^32-1",
       LwobBuilder()
           .SurfaceNames({"A"})
           .Points(kTriangle)
           .Polygons(kTwoPolygons)
           .ChunkWithSize("SURF", 0xFFFFFFFF, surf)
           .Build(),
       1, 3, 2, 1},
      {"SURF 2^32-1 without COLR",
       LwobBuilder()
           .SurfaceNames({"A"})
           .Points(kTriangle)
           .Polygons(kTwoPolygons)
           .ChunkWithSize("SURF", 0xFFFFFFFF, surfWithoutColour)
           .Build(),
       1, 3, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = ReadObject(c.bytes);
    EXPECT_EQ(r.result, c.result);
    if (c.result == 0) {
      ASSERT_EQ(r.notifier.notices.size(), 1u);
      EXPECT_EQ(r.notifier.notices[0].text, kFatalFileMessage);
    }
    EXPECT_EQ(r.model.pointCount, c.points);
    EXPECT_EQ(r.model.polygonCount, c.polygons);
    EXPECT_EQ(r.model.surfaceCount, c.surfaces);
    test::ExpectUsableModel(r.model);
  }

  auto surfaces = ReadObject(cases[6].bytes);
  EXPECT_EQ(surfaces.model.surfaces[0].specular, 5 * 0.003921569f);
  EXPECT_EQ(surfaces.model.surfaces[0].glossiness, 6.0f);
}

// The first 65,535 points are read (extremes from those), and the polygon
// search goes on after the whole point list.
TEST(LightWaveReaderLimits, ReadsTheFirst65535Points) {
  std::vector<Vec3f> points(65537, Vec3f{0, 0, 0});
  points[65534] = {5, 0, 0};
  points[65535] = {1000, 0, 0};
  points[65536] = {2000, 0, 0};
  auto r = ReadObject(LwobBuilder()
                          .Points(points)
                          .Polygons({{{0, 65534, 1}, 1}, {{0, 65535, 1}, 2}, {{65534}, 3}})
                          .Build());
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.model.pointCount, 65535u);
  EXPECT_EQ(r.model.extents.maxX.x, 5.0);
  ASSERT_EQ(r.model.polygonCount, 2u);  // the one naming point 65535 is dropped
  EXPECT_EQ(r.model.polygons[1].surfaceIndex, 2u);
}

// The first 65,535 polygons that are kept are read.
TEST(LightWaveReaderLimits, ReadsTheFirst65535Polygons) {
  std::vector<LwobPolygon> polygons(65537, LwobPolygon{{0}, 1});
  polygons[0] = {{7}, 9};  // dropped: no point 7
  polygons[65535] = {{1}, 2};
  polygons[65536] = {{2}, 3};
  auto r = ReadObject(LwobBuilder().Points(kTriangle).Polygons(polygons).Build());
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.model.polygonCount, 65535u);
  EXPECT_EQ(r.model.polygons[65534].surfaceIndex, 1u);
  EXPECT_EQ(test::PointIndex(r.model, 65534, 0), 1u);
}

TEST(LightWaveReaderLimits, ReadsTheFirst65535SurfaceNames) {
  auto r = ReadObject(LwobBuilder()
                          .SurfaceNames(std::vector<std::string>(65537, "a"))
                          .Points(kTriangle)
                          .Polygons(kTwoPolygons)
                          .Surface("First", {Colr(0, 0, 0)})
                          .Build());
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.model.surfaceCount, 65535u);
  EXPECT_STREQ(r.model.surfaces[0].name, "First");
}

// Memory running out at any allocation ends the read with "Out of memory."
// and result 0, leaving a model that is still safe to use and to release.
// The reader takes four arrays (points, polygons, corners, surfaces) however
// many polygons the object has.
TEST(LightWaveReaderLimits, OutOfMemoryAtEachAllocation) {
  const Bytes object = FullObject();
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    ModelStore model;
    RecordingNotifier notifier;
    ByteStream stream({object.data(), object.size()});
    int result = 0;
    {
      const test::FailingAllocation failing(n);
      result = ReadLightWaveObject(stream, model, notifier);
    }
    test::ExpectUsableModel(model);
    if (result == 1) {
      EXPECT_EQ(n, 4);
      EXPECT_TRUE(notifier.notices.empty());
      EXPECT_EQ(model.polygonCount, 4u);
      break;
    }
    ASSERT_EQ(result, 0);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, kOutOfMemoryMessage);
  }
}

// Any read ends with a clear outcome and a usable model.
void ExpectCleanRead(const Bytes& bytes) {
  auto r = ReadObject(bytes);
  test::ExpectUsableModel(r.model);
  if (r.result == 1) {
    EXPECT_TRUE(r.notifier.notices.empty());
    return;
  }
  EXPECT_EQ(r.result, 0);
  ASSERT_EQ(r.notifier.notices.size(), 1u);
  const std::string& text = r.notifier.notices[0].text;
  EXPECT_TRUE(text == kNotLightWaveMessage || text == kFatalFileMessage) << text;
}

// Each prefix sits in its own heap block of exactly its size, so that
// AddressSanitizer reports any read past the end.
TEST(LightWaveReaderLimits, EveryPrefixOfAnObjectReadsCleanly) {
  const Bytes object = FullObject();
  for (std::size_t n = 0; n <= object.size(); ++n) {
    SCOPED_TRACE(n);
    ExpectCleanRead(Bytes(object.begin(), object.begin() + static_cast<std::ptrdiff_t>(n)));
  }
}

// Every byte set in turn to values that matter to the reader: zero, the
// largest, and first characters of the identifiers it searches.
TEST(LightWaveReaderLimits, EverySingleByteChangeReadsCleanly) {
  const Bytes object = FullObject();
  for (std::size_t i = 0; i < object.size(); ++i) {
    for (std::uint8_t value :
         std::initializer_list<std::uint8_t>{0x00, 0x80, 0xFF, 'P', 'S', 'C'}) {
      SCOPED_TRACE(testing::Message() << "byte " << i << " = " << int{value});
      Bytes changed = object;
      changed[i] = value;
      ExpectCleanRead(changed);
    }
  }
}

}  // namespace
}  // namespace krovane
