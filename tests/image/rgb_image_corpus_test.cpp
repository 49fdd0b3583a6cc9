// The SGI image reader on files written by other tools (tests/data, and one
// image read from the shared corpus when it is there).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "image/rgb_image.h"
#include "tests/support/test_paths.h"

namespace krovane {
namespace {

using Rgb = std::array<int, 3>;

std::unique_ptr<RgbImage> LoadQuietly(const std::string& path) {
  RecordingNotifier notifier;
  std::unique_ptr<RgbImage> image = LoadRgbImage(path, notifier);
  EXPECT_TRUE(notifier.notices.empty()) << path;
  return image;
}

Rgb PixelAt(const RgbImage& image, int x, int y) {
  const std::uint8_t* p = image.data.get() + 3 * (static_cast<std::size_t>(y) * image.width + x);
  return {p[0], p[1], p[2]};
}

std::vector<std::uint8_t> Samples(const RgbImage& image) {
  const std::uint8_t* p = image.data.get();
  return {p, p + std::size_t{3} * image.width * image.height};
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(test::DataPath(dir))) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Every good image decodes to its size; one pixel each (x, y counted from the
// first stored row), the values an independent decoder gives.
TEST(RgbImageCorpus, GoodImagesDecode) {
  struct Expected {
    int width, height, x, y;
    Rgb pixel;
  };
  const std::map<std::string, Expected> expected = {
      {"j3d_brick2.int", {64, 64, 32, 32, {152, 152, 152}}},  // 1 channel
      {"j3d_products.rgb", {256, 64, 64, 21, {106, 106, 106}}},
      {"j3d_thdoor.inta", {32, 64, 16, 32, {202, 202, 202}}},  // grey and alpha
      {"kde_gimp_aggressive-rle.rgb", {32, 32, 16, 16, {231, 100, 154}}},
      {"kde_gimp_rle.rgb", {32, 32, 16, 16, {231, 100, 154}}},
      {"kde_gimp_uncompressed.rgb", {32, 32, 16, 16, {231, 100, 154}}},
      {"pil_hopper.bw", {128, 128, 64, 64, {71, 71, 71}}},
      {"pil_hopper.rgb", {128, 128, 64, 64, {160, 49, 29}}},
      {"pil_hopper.sgi", {128, 128, 64, 64, {160, 49, 29}}},
      {"pil_hopper16.rgb", {128, 128, 64, 64, {160, 49, 29}}},        // high bytes
      {"pil_transparent.sgi", {200, 150, 100, 75, {255, 255, 255}}},  // RGBA
  };
  for (const std::string& name : FilesIn("sgi")) {
    SCOPED_TRACE(name);
    auto it = expected.find(name);
    ASSERT_NE(it, expected.end()) << "no expectation for this file";
    std::unique_ptr<RgbImage> image = LoadQuietly(test::DataPath("sgi/" + name));
    ASSERT_TRUE(image);
    const Expected& e = it->second;
    EXPECT_EQ(image->width, e.width);
    EXPECT_EQ(image->height, e.height);
    EXPECT_EQ(PixelAt(*image, e.x, e.y), e.pixel);
  }
}

// The Mesa demos' reflection map states no licence, so it stays out of
// tests/data and is read from the shared corpus beside the checkout.
TEST(RgbImageCorpus, ReflectionMapDecodes) {
  const std::string path = test::CorpusPath("sgi/mesa_reflect.rgb");
  if (!std::filesystem::exists(path)) {
    GTEST_SKIP() << "needs ../shared/corpus/sgi/mesa_reflect.rgb beside the checkout "
                    "(its licence keeps it out of tests/data)";
  }
  std::unique_ptr<RgbImage> image = LoadQuietly(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 128);
  EXPECT_EQ(image->height, 128);
  EXPECT_EQ(PixelAt(*image, 32, 42), (Rgb{26, 0, 3}));
}

// The same picture stored in several ways decodes to the same samples.
TEST(RgbImageCorpus, SamePictureDecodesAlike) {
  const std::vector<std::vector<std::string>> groups = {
      {"pil_hopper.rgb", "pil_hopper.sgi", "pil_hopper16.rgb"},
      {"kde_gimp_uncompressed.rgb", "kde_gimp_rle.rgb", "kde_gimp_aggressive-rle.rgb"},
  };
  for (const auto& group : groups) {
    std::unique_ptr<RgbImage> first = LoadQuietly(test::DataPath("sgi/" + group[0]));
    ASSERT_TRUE(first);
    for (std::size_t i = 1; i < group.size(); ++i) {
      SCOPED_TRACE(group[i]);
      std::unique_ptr<RgbImage> other = LoadQuietly(test::DataPath("sgi/" + group[i]));
      ASSERT_TRUE(other);
      EXPECT_EQ(Samples(*other), Samples(*first));
    }
  }
}

TEST(RgbImageCorpus, GreyImagesRepeatChannelZero) {
  for (const char* name : {"j3d_brick2.int", "j3d_thdoor.inta", "pil_hopper.bw"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<RgbImage> image = LoadQuietly(test::DataPath(std::string("sgi/") + name));
    ASSERT_TRUE(image);
    std::vector<std::uint8_t> s = Samples(*image);
    for (std::size_t i = 0; i < s.size(); i += 3) {
      ASSERT_EQ(s[i + 1], s[i]) << i;
      ASSERT_EQ(s[i + 2], s[i]) << i;
    }
  }
}

// Malformed files end cleanly: refused when the RLE tables are cut short,
// otherwise a clipped picture of the size the header gives.
TEST(RgbImageCorpus, MalformedImagesEndCleanly) {
  const std::map<std::string, std::string> expected = {
      {"pil_bad_465703f7.sgi", "640x480"},           {"pil_bad_64834657.sgi", "640x480"},
      {"pil_bad_6b7f2244.sgi", "Invalid rgb file."}, {"pil_bad_754d9c7e.sgi", "1x1"},
      {"pil_bad_ossfuzz.sgi", "Invalid rgb file."},
  };
  for (const std::string& name : FilesIn("sgi-bad")) {
    SCOPED_TRACE(name);
    auto it = expected.find(name);
    ASSERT_NE(it, expected.end()) << "no expectation for this file";
    RecordingNotifier notifier;
    std::unique_ptr<RgbImage> image = LoadRgbImage(test::DataPath("sgi-bad/" + name), notifier);
    std::string outcome;
    if (image) {
      EXPECT_TRUE(notifier.notices.empty());
      outcome = std::to_string(image->width) + "x" + std::to_string(image->height);
    } else {
      ASSERT_EQ(notifier.notices.size(), 1u);
      EXPECT_EQ(notifier.notices[0].caption, "Error");
      outcome = notifier.notices[0].text;
    }
    EXPECT_EQ(outcome, it->second);
  }
}

}  // namespace
}  // namespace krovane
