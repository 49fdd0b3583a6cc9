// Whole frames at a fixed size against baseline pictures a person has looked
// at (tests/view/baselines/). A failing test writes the frame it drew to
// <build>/tests/view/actual/. KROVANE_UPDATE_BASELINES=1 rewrites the
// baselines instead; look at them before committing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/png_file.h"
#include "tests/support/test_paths.h"
#include "tests/view/view_fixture.h"

namespace krovane::test {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// llvmpipe's rasterisation differs a little between processors: a pixel
// counts as different beyond 32 levels in a channel, and 1 % may differ.
constexpr int kChannelTolerance = 32;
constexpr double kPixelShare = 0.01;

void ExpectMatchesBaseline(const HeadlessViewWindow& window, const std::string& name) {
  const std::string baseline = SourcePath("tests/view/baselines/" + name + ".png");
  if (std::getenv("KROVANE_UPDATE_BASELINES") != nullptr) {
    ASSERT_EQ(WritePng(baseline, window.FrameWidth(), window.FrameHeight(), window.Frame()), "");
    return;
  }
  int width = 0, height = 0;
  std::vector<std::uint8_t> expected;
  const std::string error = ReadPng(baseline, width, height, expected);
  int different = 0;
  if (error.empty() && width == window.FrameWidth() && height == window.FrameHeight()) {
    const auto& actual = window.Frame();
    for (std::size_t i = 0; i < actual.size(); i += 4) {
      for (std::size_t c = 0; c < 3; ++c) {
        if (std::abs(actual[i + c] - expected[i + c]) > kChannelTolerance) {
          ++different;
          break;
        }
      }
    }
    if (different <= kPixelShare * width * height) return;
  }
  std::filesystem::create_directories(BinaryPath("tests/view/actual"));
  const std::string actualPath = BinaryPath("tests/view/actual/" + name + ".png");
  WritePng(actualPath, window.FrameWidth(), window.FrameHeight(), window.Frame());
  ADD_FAILURE() << "frame differs from " << baseline << " ("
                << (error.empty() ? std::to_string(different) + " pixels" : error)
                << "); the frame drawn is in " << actualPath;
}

// A sphere of radius 1 in bands of quads, corners clockwise seen from
// outside, corner normals pointing outwards; three coloured bands of
// surfaces (0 red, 1 white and glossy, 2 blue).
void Sphere(ModelBuilder& b, std::vector<std::vector<ModelNormal>>& normals) {
  constexpr int kRings = 12, kSegments = 24;
  const double pi = std::acos(-1.0);
  for (int r = 0; r <= kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const double theta = pi * r / kRings, phi = 2 * pi * s / kSegments;
      b.Point(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    }
  }
  auto at = [](int r, int s) { return static_cast<std::uint16_t>(r * kSegments + s % kSegments); };
  auto unit = [&](int r, int s) {
    const double theta = pi * r / kRings, phi = 2 * pi * (s % kSegments) / kSegments;
    return ModelNormal{std::sin(theta) * std::cos(phi), std::cos(theta),
                       std::sin(theta) * std::sin(phi)};
  };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const auto surface = static_cast<std::uint16_t>(r < 4 ? 0 : r < 8 ? 1 : 2);
      b.Polygon({at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)}, surface);
      normals.push_back({unit(r, s), unit(r + 1, s), unit(r + 1, s + 1), unit(r, s + 1)});
    }
  }
  b.Surface(0.9f, 0.2f, 0.15f).Surface(0.9f, 0.9f, 0.9f, 1.0f, 0.6f, 480).Surface(0.2f, 0.3f, 0.9f);
}

void ShowSphere(HeadlessView& v) {
  ModelBuilder b;
  std::vector<std::vector<ModelNormal>> normals;
  Sphere(b, normals);
  b.Build(v.viewer.model, normals);
  v.view.State().showArrow = false;
  v.view.CompileModelList();
  v.view.ComputeBoundingRadius();
}

// Tilts the model towards the viewer by one drag step, as a user would.
void Tilt(HeadlessView& v) {
  v.view.OnLButtonDown(PointerState::kLeftButton, 80, 60);
  v.view.OnMouseMove(PointerState::kLeftButton, 80 + 12, 60 + 25);
}

TEST(Picture, Arrow) {
  HeadlessView v(kWidth, kHeight);
  v.window.Paint();
  ExpectMatchesBaseline(v.window, "arrow");
}

TEST(Picture, TiltedSphere) {
  struct Case {
    const char* baseline;
    RenderSettings settings;
  };
  RenderSettings smoothOnGrey;
  smoothOnGrey.backgroundRed = smoothOnGrey.backgroundGreen = 30;
  smoothOnGrey.backgroundBlue = 35;
  RenderSettings flatWireframe;
  flatWireframe.smooth = false;
  flatWireframe.previewType = 1;
  for (const Case& c :
       {Case{"sphere_smooth", smoothOnGrey}, Case{"sphere_wireframe", flatWireframe}}) {
    SCOPED_TRACE(c.baseline);
    HeadlessView v(kWidth, kHeight);
    v.viewer.settings = c.settings;
    ShowSphere(v);
    Tilt(v);
    ExpectMatchesBaseline(v.window, c.baseline);
  }
}

TEST(Picture, EnvironmentMappedSphereFromTheSide) {
  HeadlessView v(kWidth, kHeight);
  // A sky over a horizon over a floor.
  auto image = std::make_unique<RgbImage>();
  image->width = image->height = 64;
  image->data = std::make_unique<std::uint8_t[]>(64 * 64 * 3);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = &image->data[(y * 64 + x) * 3];
      const bool sky = y >= 32;
      p[0] = static_cast<std::uint8_t>(sky ? 90 + y : 120 + ((x / 8 + y / 8) % 2) * 60);
      p[1] = static_cast<std::uint8_t>(sky ? 140 + y : 90 + ((x / 8 + y / 8) % 2) * 50);
      p[2] = static_cast<std::uint8_t>(sky ? 250 : 60);
    }
  }
  v.viewer.envImage = std::move(image);
  v.view.UploadEnvironmentMap();
  ShowSphere(v);
  v.view.OnEnvironmentMap();
  v.view.OnKeyDown(ViewKey::kSideView);
  ExpectMatchesBaseline(v.window, "sphere_envmap");
}

}  // namespace
}  // namespace krovane::test
