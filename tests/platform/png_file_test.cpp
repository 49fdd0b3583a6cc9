// PNG writing with and without alpha, read back.
#include "platform/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/test_paths.h"

namespace krovane {
namespace {

TEST(PngFile, KeepsAlphaOnlyWhenAskedTo) {
  // Four pixels of a 2x2 image; the alpha bytes 0, 255, 17 and 254 cover transparent, opaque and
  // in-between values.
  const std::vector<std::uint8_t> rgba = {10, 20, 30, 0,  40, 50, 60, 255,
                                          70, 80, 90, 17, 1,  2,  3,  254};
  const std::string path = test::BinaryPath("tests/platform/png_alpha.png");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Both rounds write to the same path, so the RGBA round also writes over the file the RGB round
  // left.
  for (PngChannels channels : {PngChannels::kRgb, PngChannels::kRgba}) {
    const bool alpha = channels == PngChannels::kRgba;
    SCOPED_TRACE(alpha);
    ASSERT_EQ(WritePng(path, 2, 2, rgba, channels), "");
    int width = 0, height = 0;
    std::vector<std::uint8_t> back;
    ASSERT_EQ(ReadPng(path, width, height, back), "");
    ASSERT_EQ(back.size(), rgba.size());
    for (std::size_t i = 0; i < rgba.size(); ++i) {
      // The read-back has four bytes per pixel either way; after an RGB write each alpha position
      // (bytes 3, 7, 11 and 15) must read 255, and every colour byte must come back unchanged.
      EXPECT_EQ(back[i], i % 4 == 3 && !alpha ? 255 : rgba[i]) << "byte " << i;
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace krovane
