// Scene set-up, frame drawing and size handling, checked on the pictures
// the view draws in a headless window.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "tests/view/view_fixture.h"

namespace krovane::test {
namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kBlack = {0, 0, 0};

// A square of side 2 around the origin in the plane z = 0, its corners
// clockwise on the screen (facing the viewer) or anticlockwise (turned away),
// offset by dx along x.
void AddSquare(ModelBuilder& b, std::uint16_t first, bool facing, double dx = 0, double half = 1) {
  b.Point(dx - half, -half, 0)
      .Point(dx - half, half, 0)
      .Point(dx + half, half, 0)
      .Point(dx + half, -half, 0);
  const auto i = [&](int k) { return static_cast<std::uint16_t>(first + k); };
  if (facing) {
    b.Polygon({i(0), i(1), i(2), i(3)});
  } else {
    b.Polygon({i(3), i(2), i(1), i(0)});
  }
}

// Puts the model into the view as a load would: arrow off, list, radius.
void Show(HeadlessView& v, const ModelBuilder& b) {
  b.Build(v.viewer.model);
  v.view.State().showArrow = false;
  v.view.CompileModelList();
  v.view.ComputeBoundingRadius();
}

TEST(Frame, FreshStartDrawsTheFramedArrowOnBlack) {
  HeadlessView v(160, 120);
  const ViewState& s = v.view.State();
  EXPECT_NEAR(s.boundingRadius, 1.1 * std::sqrt(0.3625) / 2, 1e-12);
  EXPECT_EQ(s.aspectRatio, 160.0f / 120.0f);
  EXPECT_EQ(s.trackballRadius, 60.0f);
  EXPECT_EQ(v.window.WindowText(), "Krovane for LW");
  EXPECT_TRUE(v.view.Palette().empty());

  v.window.Paint();
  ASSERT_EQ(v.window.SwapCount(), 1);
  EXPECT_EQ(v.Pixel(0, 0), kBlack);
  EXPECT_EQ(v.Pixel(80, 60), kBlack);  // inside the shaft
  int white = 0;
  int other = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      const Rgb p = v.Pixel(x, y);
      if (p == Rgb{255, 255, 255})
        ++white;
      else if (p != kBlack)
        ++other;
    }
  }
  EXPECT_GT(white, 100);  // the outline, lit to white
  EXPECT_EQ(other, 0);
}

TEST(Frame, EnvironmentImageIsLookedForBesideTheExecutable) {
  HeadlessView v(16, 16);
  std::string exe(4096, '\0');
  exe.resize(static_cast<std::size_t>(::readlink("/proc/self/exe", exe.data(), exe.size())));
  EXPECT_EQ(v.view.State().envMapPath, exe.substr(0, exe.rfind('/') + 1) + "ref.rgb");
  // No ref.rgb beside the test program: the image reader's notice, and the
  // set-up went on to the end.
  ASSERT_EQ(v.notices.notices.size(), 1u);
  EXPECT_EQ(v.notices.notices[0].caption, "Error");
  EXPECT_EQ(v.viewer.envImage, nullptr);
  EXPECT_TRUE(v.window.HasContext());
  EXPECT_NEAR(v.view.State().boundingRadius, 0.33114, 1e-5);
}

TEST(Frame, BackgroundIsAPercentageOfFullColour) {
  HeadlessView v(16, 16);
  v.viewer.settings.backgroundRed = 100;
  v.viewer.settings.backgroundGreen = 50;
  v.viewer.settings.backgroundBlue = 0;
  v.view.DrawScene();
  const Rgb corner = v.Pixel(0, 0);
  EXPECT_EQ(corner[0], 255);
  EXPECT_NEAR(corner[1], 128, 1);
  EXPECT_EQ(corner[2], 0);
}

TEST(Frame, CameraFollowsTheBoundingRadius) {
  HeadlessView v(16, 16);
  v.view.State().boundingRadius = 1.0;
  v.view.DrawScene();
  EXPECT_EQ(v.view.State().nearPlane, 2.0f);
  EXPECT_EQ(v.view.State().farPlane, 4.2f);
  EXPECT_EQ(v.view.State().eyeDistance, static_cast<float>(3.0 + static_cast<double>(0.1f)));

  // At 0.395 the single-precision 4.2 and 0.1 give other planes than their
  // double forms would (1.659 and 1.2245 there).
  v.view.State().boundingRadius = 0.395;
  v.view.DrawScene();
  EXPECT_EQ(v.view.State().farPlane, 1.65899992f);
  EXPECT_EQ(v.view.State().eyeDistance, 1.22450006f);
}

TEST(Frame, PreviewTypesAndCulling) {
  // A square facing the viewer on the left, one turned away on the right.
  struct Case {
    int previewType;
    bool centreFilled;
    int minCovered, maxCovered;
  };
  const Case cases[] = {
      {0, true, 150, 400}, {1, false, 30, 100}, {2, false, 1, 8}, {-1, false, 1, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previewType);
    HeadlessView v(80, 60);
    v.viewer.settings.previewType = c.previewType;
    ModelBuilder b;
    AddSquare(b, 0, true, -1.5);
    AddSquare(b, 4, false, 1.5);
    Show(v, b);
    v.view.DrawScene();
    const int leftCentre = 40 - 12;  // the facing square's centre column
    EXPECT_EQ(v.Pixel(leftCentre, 30) != kBlack, c.centreFilled);
    int left = 0, right = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x)
        if (v.Pixel(x, y) != kBlack) ++(x < 40 ? left : right);
    EXPECT_GE(left, c.minCovered);
    EXPECT_LE(left, c.maxCovered);
    EXPECT_EQ(right, 0);  // the far side stays invisible in every mode
  }
}

TEST(Frame, EnvironmentMapChangesThePictureOnlyWhileOn) {
  HeadlessView v(40, 40);
  auto image = std::make_unique<RgbImage>();
  image->width = 8;
  image->height = 4;  // GLU scales sides that are not powers of two alike
  image->data = std::make_unique<std::uint8_t[]>(8 * 4 * 3);
  for (int i = 0; i < 8 * 4; ++i) image->data[i * 3 + 1] = 255;  // all green
  v.viewer.envImage = std::move(image);
  v.view.UploadEnvironmentMap();
  ModelBuilder b;
  AddSquare(b, 0, true);
  b.Surface(0.8f, 0.2f, 0.2f);
  Show(v, b);

  v.view.DrawScene();
  const auto plain = v.window.Frame();
  const Rgb lit = v.Pixel(20, 20);
  EXPECT_GT(lit[0], lit[1]);

  v.view.OnEnvironmentMap();
  v.window.Paint();
  EXPECT_EQ(v.Pixel(20, 20), (Rgb{0, 255, 0}));  // the texel replaces the lit colour
  EXPECT_EQ(v.Pixel(0, 0), kBlack);

  v.view.OnEnvironmentMap();
  v.window.Paint();
  EXPECT_EQ(v.window.Frame(), plain);
}

TEST(Frame, RebuildPendingSetsTheFiltersAndRecompiles) {
  struct Case {
    bool highQuality;
    GLint filter;
  };
  for (const Case& c : {Case{true, GL_LINEAR}, Case{false, GL_NEAREST}}) {
    SCOPED_TRACE(c.highQuality);
    HeadlessView v(40, 40);
    ModelBuilder b;
    AddSquare(b, 0, true, 0, 1);
    Show(v, b);
    // A bigger square in the store, not yet compiled.
    ModelBuilder bigger;
    AddSquare(bigger, 0, true, 0, 3);
    bigger.Build(v.viewer.model);
    v.view.DrawScene();
    const int before = v.Covered(kBlack);

    v.viewer.settings.highQuality = c.highQuality;
    v.view.State().rebuildPending = true;
    v.view.DrawScene();
    EXPECT_EQ(v.view.State().rebuildPending, false);
    GLint mag = 0, min = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    EXPECT_EQ(mag, c.filter);
    EXPECT_EQ(min, c.filter);
    EXPECT_GT(v.Covered(kBlack), before);
  }
}

TEST(Frame, RebuildPendingWithoutAnObjectClearsTheFlag) {
  HeadlessView v(16, 16);
  v.view.State().rebuildPending = true;
  v.view.DrawScene();
  EXPECT_EQ(v.view.State().rebuildPending, false);
  EXPECT_TRUE(glIsList(1));
}

TEST(Frame, ANestedFrameIsDropped) {
  HeadlessView v(16, 16);
  v.viewer.inDraw = true;
  v.view.DrawScene();
  EXPECT_EQ(v.window.SwapCount(), 0);
  EXPECT_EQ(v.viewer.inDraw, true);
  v.viewer.inDraw = false;
  v.view.DrawScene();
  EXPECT_EQ(v.window.SwapCount(), 1);
  EXPECT_EQ(v.viewer.inDraw, false);
}

TEST(Frame, SizeChanges) {
  HeadlessView v(320, 240);
  float aspectAtPaint = 0;
  v.window.onPaint = [&] {
    aspectAtPaint = v.view.State().aspectRatio;
    v.view.OnDraw();
  };
  // Growing: the values follow, the paint comes later through the window.
  v.window.Resize(640, 480);
  EXPECT_EQ(v.window.SwapCount(), 0);
  EXPECT_EQ(v.view.State().aspectRatio, 1.3333334f);
  EXPECT_EQ(v.view.State().trackballRadius, 240.0f);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);

  // Shrinking: painted at once, before the new aspect is stored.
  v.window.Resize(100, 200);
  EXPECT_EQ(v.window.SwapCount(), 1);
  EXPECT_EQ(aspectAtPaint, 1.3333334f);
  EXPECT_EQ(v.view.State().aspectRatio, 0.5f);
  EXPECT_EQ(v.view.State().trackballRadius, 50.0f);
  EXPECT_EQ(v.view.State().clientWidth, 100);

  // A height of 0 changes nothing.
  v.view.OnSize(300, 0);
  EXPECT_EQ(v.view.State().clientWidth, 100);
  EXPECT_EQ(v.view.State().aspectRatio, 0.5f);
  EXPECT_EQ(v.window.SwapCount(), 1);
}

TEST(Frame, ZeroHeightAtCreation) {
  HeadlessView v(100, 0);
  EXPECT_EQ(v.view.State().aspectRatio, 1.0f);
  EXPECT_EQ(v.view.State().trackballRadius, 0.0f);
}

TEST(Frame, EraseBackgroundIsLeftToTheFrame) {
  HeadlessView v(8, 8);
  EXPECT_NE(v.view.OnEraseBkgnd(), 0);
  EXPECT_EQ(v.window.SwapCount(), 0);
}

// A window that fails at one step of making its drawable and context.
enum class Refusal { kChoose, kSet, kContext };
class RefusingWindow : public HeadlessViewWindow {
 public:
  explicit RefusingWindow(Refusal refusal) : HeadlessViewWindow(16, 16), refusal_(refusal) {}
  int ChoosePixelFormat(const PixelFormatDescriptor& wanted) override {
    return refusal_ == Refusal::kChoose ? 0 : HeadlessViewWindow::ChoosePixelFormat(wanted);
  }
  bool SetPixelFormat(int format, const PixelFormatDescriptor& wanted) override {
    return refusal_ != Refusal::kSet && HeadlessViewWindow::SetPixelFormat(format, wanted);
  }
  bool CreateContext() override {
    return refusal_ != Refusal::kContext && HeadlessViewWindow::CreateContext();
  }

 private:
  Refusal refusal_;
};

TEST(Frame, AViewWithoutContextSaysWhyAndDrawsNothing) {
  struct Case {
    Refusal refusal;
    const char* text;
  };
  const Case cases[] = {{Refusal::kChoose, "ChoosePixelFormat failed"},
                        {Refusal::kSet, "SetPixelFormat failed"},
                        {Refusal::kContext, "Cannot create the OpenGL rendering context."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RefusingWindow window(c.refusal);
    ViewerState viewer;
    RecordingNotifier notices;
    CCubeView view(window, viewer, notices, "");
    EXPECT_EQ(view.OnCreate(), 0);
    const auto& shown = window.RecordedNotices().notices;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].caption, "cube");
    EXPECT_TRUE(notices.notices.empty());  // set-up stopped before the image
    EXPECT_FALSE(window.HasContext());
    view.DrawScene();
    view.OnMouseMove(PointerState::kLeftButton, 5, 5);
    view.CompileModelList();
    EXPECT_EQ(window.SwapCount(), 0);
    EXPECT_EQ(viewer.inDraw, false);
    view.OnDestroy();
  }
}

// A drawable that reports an 8-bit 3-3-2 palette format.
class PaletteWindow : public HeadlessViewWindow {
 public:
  PaletteWindow() : HeadlessViewWindow(16, 16) {}
  PixelFormatDescriptor DescribePixelFormat() const override {
    PixelFormatDescriptor pfd = HeadlessViewWindow::DescribePixelFormat();
    pfd.dwFlags |= PFD_NEED_PALETTE;
    pfd.cColorBits = 8;
    pfd.cRedBits = 3, pfd.cRedShift = 0;
    pfd.cGreenBits = 3, pfd.cGreenShift = 3;
    pfd.cBlueBits = 2, pfd.cBlueShift = 6;
    return pfd;
  }
};

TEST(Frame, APaletteOnlyForPaletteDisplays) {
  PaletteWindow window;
  ViewerState viewer;
  RecordingNotifier notices;
  CCubeView view(window, viewer, notices, "");
  view.OnCreate();
  ASSERT_EQ(view.Palette().size(), 256u);
  EXPECT_EQ(view.Palette()[91], (PaletteEntry{128, 128, 128, 0}));
  view.OnDestroy();
  EXPECT_TRUE(view.Palette().empty());
}

TEST(Frame, DestroyStopsTheTimerAndDeletesTheContext) {
  HeadlessViewWindow window(16, 16);
  ViewerState viewer;
  RecordingNotifier notices;
  CCubeView view(window, viewer, notices, "");
  view.OnCreate();
  view.OnSpin();
  ASSERT_TRUE(window.TimerRunning(kSpinTimerId));
  view.OnDestroy();
  EXPECT_FALSE(window.TimerRunning(kSpinTimerId));
  EXPECT_FALSE(window.HasContext());
}

}  // namespace
}  // namespace krovane::test
