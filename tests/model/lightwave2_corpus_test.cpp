// The LWO2/LWO3 reader on real files written by LightWave and other tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/lightwave2_reader.h"
#include "model/lightwave_reader.h"
#include "platform/byte_stream.h"
#include "tests/support/read_object.h"
#include "tests/support/test_paths.h"

namespace krovane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Where a real object is: the project's test data, else the shared corpus.
std::string ObjectPath(const std::string& relative) {
  const std::string data = test::SourcePath("tests/data/" + relative);
  return std::filesystem::exists(data) ? data : test::CorpusPath(relative);
}

// The bytes of a real object; empty when it cannot be read.
Bytes CorpusBytes(const std::string& relative) {
  auto file = FileBytes::Open(ObjectPath(relative));
  if (!file) return {};
  return {file->Bytes().begin(), file->Bytes().end()};
}

// The tests need the real objects, which a fresh clone without tests/data
// copies or the shared corpus lacks.
#define SKIP_WITHOUT_CORPUS()                                                 \
  if (!std::filesystem::exists(ObjectPath("lwo2/bil2_box_box1.lwo"))) {       \
    GTEST_SKIP() << "no LWO2 objects in tests/data or in the shared corpus (" \
                 << test::CorpusPath("") << ")";                              \
  }

TEST(LightWave2Corpus, EveryObjectReads) {
  SKIP_WITHOUT_CORPUS();
  struct Expected {
    const char* file;
    std::uint32_t points, polygons, surfaces;
  };
  // Counts taken from the files' own chunks: every layer's points, every
  // FACE or PTCH polygon, every tag.
  for (const Expected& e : {Expected{"lwo2/as2_concave_polygon.lwo", 64, 1, 1},
                            {"lwo2/as2_formatdetection.lwo", 24, 1, 2},
                            {"lwo2/as2_hierarchy.lwo", 290, 306, 4},
                            {"lwo2/as2_modoexport_vertnormals.lwo", 266, 288, 1},
                            {"lwo2/as2_qd_arm-tip.lwo", 1268, 886, 3},
                            {"lwo2/as2_sphere_with_mat_gloss_10pc.lwo", 266, 288, 1},
                            {"lwo2/as2_subdivision.lwo", 26, 24, 2},
                            {"lwo2/as2_uvtest.lwo", 64, 16, 16},
                            {"lwo2/bil2_box_box1.lwo", 8, 6, 7},
                            {"lwo2/bil2_box_box3-uv-layers.lwo", 1360, 1446, 8},
                            {"lwo2/bil2_box_box5-ngon.lwo", 10, 7, 4},
                            {"lwo3/bil3_box0_LWO3.lwo", 8, 6, 2},
                            {"lwo3/bil3_box_box2-uv.lwo", 806, 870, 8}}) {
    SCOPED_TRACE(e.file);
    auto r = test::ReadObject(CorpusBytes(e.file));
    ASSERT_EQ(r.result, 1);
    EXPECT_TRUE(r.notifier.notices.empty());
    EXPECT_EQ(r.model.pointCount, e.points);
    EXPECT_EQ(r.model.polygonCount, e.polygons);
    EXPECT_EQ(r.model.surfaceCount, e.surfaces);
    test::ExpectUsableModel(r.model);
    for (std::uint32_t i = 0; i < r.model.polygonCount; ++i) {
      ASSERT_LT(r.model.polygons[i].surfaceIndex, r.model.surfaceCount) << "polygon " << i;
    }
  }
}

// The LWO2 twin of an LWOB sphere gets the same surface: colours by 1/255
// there and as floats here, glossiness 16 in both.
TEST(LightWave2Corpus, SurfaceOfTheLwobTwin) {
  SKIP_WITHOUT_CORPUS();
  auto lwo2 = test::ReadObject(CorpusBytes("lwo2/as2_sphere_with_mat_gloss_10pc.lwo"));
  auto lwob = test::ReadObject(CorpusBytes("lwo/as_sphgloss10.lwo"));
  ASSERT_EQ(lwo2.result, 1);
  ASSERT_EQ(lwob.result, 1);
  const ModelSurface& s = lwo2.model.surfaces[0];
  EXPECT_STREQ(s.name, "Default");
  EXPECT_EQ(s.glossiness, 16.0f);
  EXPECT_EQ(s.glossiness, lwob.model.surfaces[0].glossiness);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(s.colour[c], lwob.model.surfaces[0].colour[c], 1e-6);
  EXPECT_EQ(lwo2.model.pointCount, lwob.model.pointCount);
}

// LWO3 surfaces shade in a node graph, which is not read: the six faces of
// the box draw with the white defaults of "Default".
TEST(LightWave2Corpus, Lwo3BoxSurfaces) {
  SKIP_WITHOUT_CORPUS();
  auto r = test::ReadObject(CorpusBytes("lwo3/bil3_box0_LWO3.lwo"));
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.model.surfaceCount, 2u);
  EXPECT_STREQ(r.model.surfaces[0].name, "DkBlu");
  EXPECT_STREQ(r.model.surfaces[1].name, "Default");
  EXPECT_EQ(r.model.surfaces[1].colour[3], 1.0f);
  for (std::uint32_t i = 0; i < r.model.polygonCount; ++i) {
    EXPECT_EQ(r.model.polygons[i].surfaceIndex, 1u);
  }
  EXPECT_EQ(r.model.extents.spanX, 1.0);
}

// Any read ends with a clear outcome and a usable model.
void ExpectCleanRead(const Bytes& bytes) {
  auto r = test::ReadObject(bytes);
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

// Every prefix (each in its own heap block of exactly its size, so that
// AddressSanitizer sees any read past the end) and every single byte set to
// values that matter to the reader: zero, the largest, the first byte of a
// wide index, a count word's flag bits.
TEST(LightWave2Corpus, EveryPrefixAndByteChangeReadsCleanly) {
  SKIP_WITHOUT_CORPUS();
  for (const char* file : {"lwo2/bil2_box_box1.lwo", "lwo3/bil3_box0_LWO3.lwo"}) {
    SCOPED_TRACE(file);
    const Bytes object = CorpusBytes(file);
    ASSERT_FALSE(object.empty());
    for (std::size_t n = 0; n <= object.size(); ++n) {
      SCOPED_TRACE(n);
      ExpectCleanRead(Bytes(object.begin(), object.begin() + static_cast<std::ptrdiff_t>(n)));
    }
    for (std::size_t i = 0; i < object.size(); ++i) {
      for (std::uint8_t value : std::initializer_list<std::uint8_t>{0x00, 0x01, 0x7F, 0xFF, 0xFC}) {
        SCOPED_TRACE(testing::Message() << "byte " << i << " = " << int{value});
        Bytes changed = object;
        changed[i] = value;
        ExpectCleanRead(changed);
      }
    }
  }
}

}  // namespace
}  // namespace krovane
