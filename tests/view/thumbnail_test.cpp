// The thumbnail's pose, drawn by the view in a headless window.
#include "view/thumbnail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/lwob_builder.h"
#include "tests/support/scratch_file.h"
#include "tests/support/test_paths.h"
#include "tests/view/view_fixture.h"

namespace krovane::test {
namespace {

TEST(Thumbnail, FramesTheTurnedObjectToFillAWidePicture) {
  constexpr int kWidth = 120, kHeight = 80;
  HeadlessView v(kWidth, kHeight, SourcePath("samples/knot.lwo"));
  ASSERT_EQ(v.view.StartupLoad(), LoadResult::kLoaded);
  ASSERT_TRUE(PoseForThumbnail(v.view, 0.9));
  v.view.OnDraw();
  const std::vector<std::uint8_t> opaque = v.window.Frame();

  // The same frame on a transparent background: the same colours, alpha
  // 255 exactly where something was drawn.
  v.window.SetTransparentBackground(true);
  v.view.OnDraw();
  const std::vector<std::uint8_t>& frame = v.window.Frame();
  ASSERT_EQ(frame.size(), opaque.size());
  int left = kWidth, right = -1, top = kHeight, bottom = -1, differ = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
      differ += std::memcmp(&frame[i], &opaque[i], 3) != 0;
      const bool drawn = frame[i + 3] == 255;
      EXPECT_TRUE(drawn || frame[i + 3] == 0);
      // The black background shows through only where nothing was drawn.
      if (!drawn) {
        EXPECT_EQ(frame[i] | frame[i + 1] | frame[i + 2], 0) << x << "," << y;
        continue;
      }
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(differ, 0);
  // Filled to 90 % along one direction (within the pixels the outermost
  // polygons reach), centred along both.
  const double spanX = (right - left + 1) / double(kWidth),
               spanY = (bottom - top + 1) / double(kHeight);
  EXPECT_GT(std::max(spanX, spanY), 0.84) << spanX << " " << spanY;
  EXPECT_LE(std::max(spanX, spanY), 0.92) << spanX << " " << spanY;
  EXPECT_LE(std::abs((left + right) - (kWidth - 1)), 3) << left << ".." << right;
  EXPECT_LE(std::abs((top + bottom) - (kHeight - 1)), 3) << top << ".." << bottom;
}

TEST(Thumbnail, NothingToFrameLeavesTheViewAlone) {
  // All points at one place.
  const ScratchFile file(
      LwobBuilder().Points({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}).Polygons({{{0, 1, 2}, 1}}).Build(),
      ".lwo");
  HeadlessView v(32, 32, file.Path());
  ASSERT_EQ(v.view.StartupLoad(), LoadResult::kLoaded);
  const ViewState before = v.view.State();
  EXPECT_FALSE(PoseForThumbnail(v.view));
  EXPECT_EQ(v.view.State().boundingRadius, before.boundingRadius);
  EXPECT_EQ(v.view.State().fieldOfView, before.fieldOfView);
  EXPECT_EQ(std::memcmp(v.view.State().rotation, before.rotation, sizeof before.rotation), 0);
}

}  // namespace
}  // namespace krovane::test
