// The environment map the program ships: it decodes, and the build puts it
// beside the executable.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "image/rgb_image.h"
#include "tests/support/test_paths.h"

namespace krovane {
namespace {

std::vector<std::uint8_t> FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EnvironmentMap, IsABigEndianRleSgiImageThatDecodes) {
  const std::string path = test::SourcePath("resources/ref.rgb");
  std::vector<std::uint8_t> bytes = FileContents(path);
  ASSERT_GE(bytes.size(), 12u);
  // magic 0x01DA, RLE, one byte per sample, 256 x 256, three channels
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12),
            (std::vector<std::uint8_t>{0x01, 0xDA, 1, 1, 0, 3, 1, 0, 1, 0, 0, 3}));

  RecordingNotifier notifier;
  std::unique_ptr<RgbImage> image = LoadRgbImage(path, notifier);
  ASSERT_TRUE(image);
  EXPECT_TRUE(notifier.notices.empty());
  EXPECT_EQ(image->width, 256);
  EXPECT_EQ(image->height, 256);
  // A sphere map of sky over floor: the upper half (later rows) is blue sky,
  // the lower half a darker floor.
  auto pixel = [&](int x, int y) { return image->data.get() + 3 * (y * 256 + x); };
  const std::uint8_t* sky = pixel(128, 165);
  const std::uint8_t* floor = pixel(128, 40);
  EXPECT_GT(sky[2], sky[0]);
  EXPECT_GT(sky[0] + sky[1] + sky[2], floor[0] + floor[1] + floor[2]);
}

TEST(EnvironmentMap, BuildPutsItBesideTheExecutable) {
  std::vector<std::uint8_t> copied = FileContents(test::BinaryPath("app/ref.rgb"));
  ASSERT_FALSE(copied.empty());
  EXPECT_EQ(copied, FileContents(test::SourcePath("resources/ref.rgb")));
}

}  // namespace
}  // namespace krovane
