// The headless view window: its drawable, frame read-back, timers.
#include "platform/headless/headless_view_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace krovane {
namespace {

// This asks for a double-buffered OpenGL drawable with 24 colour bits and 32 depth bits. The test
// below only requires at least 24 depth bits.
PixelFormatDescriptor Request() {
  PixelFormatDescriptor pfd;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 32;
  return pfd;
}

// The order is required: choose a format, set it, then create the context. A window with no format
// set refuses the later steps.
void MakeContext(HeadlessViewWindow& window) {
  const int format = window.ChoosePixelFormat(Request());
  ASSERT_NE(format, 0);
  ASSERT_TRUE(window.SetPixelFormat(format, Request()));
  ASSERT_TRUE(window.CreateContext());
}

TEST(HeadlessViewWindow, SwapReadsTheFrameTopRowFirst) {
  HeadlessViewWindow window(8, 6);
  MakeContext(window);
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GE(depthBits, 24);
  GLint viewport[4] = {};
  // After the context is created, the viewport already covers the whole 8×6 drawable.
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 8);
  EXPECT_EQ(viewport[3], 6);

  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 3, 8, 3);  // GL's rows 3..5 are the upper half on screen
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // Swapping reads the drawable back into Frame() as RGBA, with 4 bytes per pixel and row 0 at the
  // top.
  window.SwapBuffers();

  ASSERT_EQ(window.FrameWidth(), 8);
  ASSERT_EQ(window.FrameHeight(), 6);
  ASSERT_EQ(window.Frame().size(), 8u * 6u * 4u);
  const auto& f = window.Frame();
  EXPECT_EQ(f[0], 255);  // top-left red
  EXPECT_EQ(f[2], 0);
  // The offset (5 * 8 + 7) * 4 = 188 is the bottom row's last pixel. Its blue byte sits at offset
  // 2.
  EXPECT_EQ(f[(5 * 8 + 7) * 4 + 2], 255);  // bottom-right blue
  EXPECT_EQ(f[(5 * 8 + 7) * 4 + 0], 0);
  EXPECT_EQ(window.SwapCount(), 1);
}

TEST(HeadlessViewWindow, TransparentBackgroundTakesAlphaFromTheDepthBuffer) {
  // The left half drawn (with a translucent colour, as lit materials give),
  // the right half only cleared (with a clear alpha that is not 0).
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    HeadlessViewWindow window(8, 2);
    MakeContext(window);
    window.SetTransparentBackground(transparent);
    // The clear colour channels become bytes 51, 102 and 153, and the clear alpha 0.6 becomes 153.
    glClearColor(0.2f, 0.4f, 0.6f, 0.6f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glColor4f(1.0f, 0.0f, 0.0f, 0.4f);
    // With identity matrices, this rectangle covers columns 0 to 3 at depth 0.5, which passes the
    // depth test against the cleared 1.0.
    glRectf(-1.0f, -1.0f, 0.0f, 1.0f);
    window.SwapBuffers();
    const auto& f = window.Frame();
    for (int y = 0; y < 2; ++y) {
      // Column 1 is drawn and column 6 is only cleared.
      const std::size_t drawn = (y * 8 + 1) * 4, cleared = (y * 8 + 6) * 4;
      EXPECT_EQ(f[drawn], 255);
      EXPECT_EQ(f[drawn + 1], 0);
      EXPECT_EQ(f[cleared], 51);
      EXPECT_EQ(f[cleared + 2], 153);
      // When the background is transparent, a drawn pixel gets alpha 255 and a cleared pixel gets
      // 0. Otherwise each keeps its GL alpha: 0.4 gives 102 and 0.6 gives 153.
      EXPECT_EQ(f[drawn + 3], transparent ? 255 : 102);
      EXPECT_EQ(f[cleared + 3], transparent ? 0 : 153);
    }
  }
}

TEST(HeadlessViewWindow, ResizeFollowsWithTheDrawable) {
  HeadlessViewWindow window(4, 4);
  MakeContext(window);
  int seen[2] = {};
  window.onSize = [&](int cx, int cy) {
    seen[0] = cx;
    seen[1] = cy;
  };
  // Resize hands the new width and height to onSize.
  window.Resize(10, 3);
  EXPECT_EQ(seen[0], 10);
  EXPECT_EQ(seen[1], 3);
  // The test sets the viewport to the resized drawable itself before drawing.
  glViewport(0, 0, 10, 3);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  window.SwapBuffers();
  ASSERT_EQ(window.FrameWidth(), 10);
  // The bottom row's last pixel of the 10×3 frame must be green.
  EXPECT_EQ(window.Frame()[(2 * 10 + 9) * 4 + 1], 255);
}

TEST(HeadlessViewWindow, NoContextWithoutAFormat) {
  HeadlessViewWindow window(4, 4);
  // Without ChoosePixelFormat first, setting the format fails. A swap then reads nothing, so
  // Frame() stays empty.
  EXPECT_FALSE(window.SetPixelFormat(1, Request()));
  EXPECT_FALSE(window.CreateContext());
  EXPECT_FALSE(window.HasContext());
  window.SwapBuffers();
  EXPECT_TRUE(window.Frame().empty());
}

TEST(HeadlessViewWindow, TimersTickOnlyWhileSet) {
  HeadlessViewWindow window(4, 4);
  int ticks = 0;
  // The timer id is added to ticks, so with id 1 ticks counts the calls.
  window.onTimer = [&](int id) { ticks += id; };
  // TickTimer returns false and does not call onTimer unless the timer is set.
  EXPECT_FALSE(window.TickTimer(1));
  window.SetTimer(1, 15);
  EXPECT_EQ(window.TimerPeriod(1), 15);
  EXPECT_TRUE(window.TickTimer(1));
  window.KillTimer(1);
  EXPECT_FALSE(window.TimerRunning(1));
  EXPECT_FALSE(window.TickTimer(1));
  EXPECT_EQ(ticks, 1);
  // Queued ticks are dropped by RemoveQueuedTimerTicks without being delivered.
  window.QueueTimerTicks(3);
  window.RemoveQueuedTimerTicks();
  EXPECT_EQ(window.QueuedTimerTicks(), 0);
}

}  // namespace
}  // namespace krovane
