// The LightWave object reader on real files written by other tools (tests/data).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/lightwave_reader.h"
#include "platform/byte_stream.h"
#include "tests/support/read_object.h"
#include "tests/support/test_paths.h"

namespace krovane {
namespace {

// The files of a test-data folder, sorted, each with its bytes.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> CorpusFiles(
    const std::string& folder) {
  std::vector<std::filesystem::path> paths;
  // Walks only the top level of the folder under the test-data root; directory_iterator gives
  // entries in no set order, which is why they are sorted below.
  for (const auto& entry : std::filesystem::directory_iterator(test::DataPath(folder))) {
    // Subfolders and other non-regular entries are left out.
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  // Sorting by full path makes every run visit the files, and name them in traces, in the same
  // order.
  std::sort(paths.begin(), paths.end());
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  for (const auto& path : paths) {
    auto file = FileBytes::Open(path.string());
    // A file that cannot be opened counts as a failure but is skipped, so the remaining files are
    // still read.
    EXPECT_NE(file, nullptr) << path;
    if (!file) continue;
    auto bytes = file->Bytes();
    // Only the file name is kept as the label that SCOPED_TRACE prints on failure.
    files.emplace_back(path.filename().string(),
                       std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }
  return files;
}

// Whatever their names, the LWOB files load with polygons and surfaces
// (as_qd_laserbeam has its names after the point list).
TEST(LightWaveCorpus, EveryLwobObjectLoads) {
  auto files = CorpusFiles("lwo");
  // Requiring at least eleven files makes an empty or misplaced folder fail instead of passing
  // with no cases.
  ASSERT_GE(files.size(), 11u);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    auto r = test::ReadObject(bytes);
    // Result 1 with no notice is success; each model must then hold points, polygons and surfaces.
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.notifier.notices.empty());
    EXPECT_GT(r.model.pointCount, 0u);
    EXPECT_GT(r.model.polygonCount, 0u);
    EXPECT_GT(r.model.surfaceCount, 0u);
    test::ExpectUsableModel(r.model);
  }
}

TEST(LightWaveCorpus, CubeWithSixSurfaces) {
  auto file = FileBytes::Open(test::DataPath("lwo/bil_box1_5.lwo"));
  ASSERT_NE(file, nullptr);
  auto r = test::ReadObject({file->Bytes().begin(), file->Bytes().end()});
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.model.pointCount, 8u);
  EXPECT_EQ(r.model.polygonCount, 6u);
  ASSERT_EQ(r.model.surfaceCount, 6u);
  const char* names[] = {"Bottom", "Back", "Right", "Front", "Left", "Top"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(r.model.surfaces[i].name, names[i]);
  // Colour channels are the byte value times the float 1/255, and the fourth channel holds the
  // diffuse value, 256 here, which gives a little above 1.
  EXPECT_EQ(r.model.surfaces[0].colour[0], 64 * 0.003921569f);
  EXPECT_EQ(r.model.surfaces[0].colour[3], 256 * 0.003921569f);
  // The cube spans one unit along x.
  EXPECT_EQ(r.model.extents.spanX, 1.0);
}

TEST(LightWaveCorpus, Lwo2AndLwo3AreRefused) {
  auto files = CorpusFiles("lwo2");
  // Every LWO2 or LWO3 file must end with result 0 and exactly one notice, the not-LightWave
  // message.
  ASSERT_GE(files.size(), 4u);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    auto r = test::ReadObject(bytes);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.notifier.notices.size(), 1u);
    EXPECT_EQ(r.notifier.notices[0].text, kNotLightWaveMessage);
  }
}

}  // namespace
}  // namespace krovane
