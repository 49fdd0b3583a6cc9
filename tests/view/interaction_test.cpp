// The view's handlers: the state each sequence of mouse and key events
// leaves, and the frames it draws.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/view/view_fixture.h"

namespace krovane::test {
namespace {

// One handler call to replay: kind picks the handler in Send, held and the position go to the
// mouse handlers, and key goes only to OnKeyDown.
struct Event {
  enum Kind { kLeftDown, kRightDown, kMove, kKey } kind;
  PointerState held = PointerState::kNone;  // for the mouse events
  ViewKey key = ViewKey::kOther;            // for kKey
  int x = 0;
  int y = 0;
};

// By default the press reports only the left button as held. A case passes C | R or similar when
// the handler must see control or the other button.
Event LeftDown(int x, int y, PointerState held = PointerState::kLeftButton) {
  return {Event::kLeftDown, held, ViewKey::kOther, x, y};
}
Event RightDown(int x, int y, PointerState held = PointerState::kRightButton) {
  return {Event::kRightDown, held, ViewKey::kOther, x, y};
}
Event Move(PointerState held, int x, int y) {
  return {Event::kMove, held, ViewKey::kOther, x, y};
}
// The braces fill kind, held and key in declaration order, so x and y stay zero.
Event Key(ViewKey key) {
  return {Event::kKey, PointerState::kNone, key};
}

// Replays one event on the view as the window would deliver it. Each enumerator has its own case,
// so adding a kind needs a case here.
void Send(CCubeView& view, const Event& e) {
  switch (e.kind) {
    case Event::kLeftDown:
      view.OnLButtonDown(e.held, e.x, e.y);
      break;
    case Event::kRightDown:
      view.OnRButtonDown(e.held, e.x, e.y);
      break;
    case Event::kMove:
      view.OnMouseMove(e.held, e.x, e.y);
      break;
    case Event::kKey:
      view.OnKeyDown(e.key);
      break;
  }
}

// Assigned as boundingRadius before the events so that pan and depth scale with it. For example,
// 10 pixels of pointer travel gives 10 * 0.3 * 0.01 = 0.03.
constexpr double kR = 0.3;  // bounding radius in these cases

// The defaults are the state of a freshly built view: no step or pan, a 45-degree field of view
// and no frames. A case names only the fields its events change.
struct Expected {
  int stepX = 0, stepY = 0;
  double panX = 0, panY = 0, panZ = 0;
  float fieldOfView = 45.0f;
  int lastX = 0, lastY = 0, zoomAnchorX = 0;
  // Buffer swaps: one for each event that drew.
  int frames = 0;
};

struct Case {
  const char* name;
  std::vector<Event> events;
  Expected expected;
};

TEST(Interaction, SequencesLeaveTheirState) {
  // Flags combine with |, as the handlers receive them during a drag.
  const PointerState L = PointerState::kLeftButton, R = PointerState::kRightButton,
                     C = PointerState::kControl;
  // Worked numbers from the cases. Rotate (10,20) to (15,18) stores the step (5,-2). Zoom from x
  // 100 to 200 gives 45 + 100 * 0.1 = 55 degrees. From 1000 to 0 it gives -55, with no clamp. A
  // depth drag uses only the x travel, keeps lastY at the press's 4 and clears stepX only. Both
  // buttons rotate and then zoom: 45 + 10 * 0.1 = 46, with two frames. Control with both buttons
  // pans only, because panZ stays 0 with two frames.
  const Case cases[] = {
      {"left press alone", {LeftDown(10, 20)}, {.lastX = 10, .lastY = 20}},
      {"rotate",
       {LeftDown(10, 20), Move(L, 15, 18)},
       {.stepX = 5, .stepY = -2, .lastX = 15, .lastY = 18, .frames = 1}},
      {"left press keeps the step",
       {LeftDown(0, 0), Move(L, 4, 3), LeftDown(9, 9)},
       {.stepX = 4, .stepY = 3, .lastX = 9, .lastY = 9, .frames = 1}},
      {"pan follows the pointer",
       {LeftDown(0, 0), Move(L, 3, 3), Move(C | L, 13, -7)},
       {.panX = 10 * kR * 0.01, .panY = 10 * kR * 0.01, .lastX = 13, .lastY = -7, .frames = 2}},
      {"depth clears the horizontal step only",
       {LeftDown(0, 0), Move(L, 3, 4), RightDown(3, 4, C | R), Move(C | R, 13, 50)},
       {.stepX = 0, .stepY = 4, .panZ = kR * 10 * 0.01, .lastX = 13, .lastY = 4, .frames = 2}},
      {"depth without its press starts from the last position",
       {LeftDown(50, 0), Move(C | R, 60, 0)},
       {.panZ = kR * 10 * 0.01, .lastX = 60, .frames = 1}},
      {"zoom 100 pixels right",
       {RightDown(100, 0), Move(R, 200, 7)},
       {.fieldOfView = 55.0f, .zoomAnchorX = 200, .frames = 1}},
      {"zoom has no lower limit",
       {RightDown(1000, 0), Move(R, 0, 0)},
       {.fieldOfView = 45.0f + static_cast<float>(-1000) * 0.1f, .frames = 1}},
      {"both buttons rotate, then zoom",
       {LeftDown(0, 0), RightDown(0, 0), Move(L | R, 10, 0)},
       {.fieldOfView = 46.0f, .lastX = 10, .zoomAnchorX = 10, .frames = 2}},
      {"control with both buttons pans, then moves in depth",
       {LeftDown(0, 0), Move(C | L | R, 10, 0)},
       {.panX = 10 * kR * 0.01, .lastX = 10, .frames = 2}},
      {"a move without buttons does nothing", {Move(PointerState::kShift, 10, 10)}, {}},
      {"any key stops the turning",
       {LeftDown(0, 0), Move(L, 5, 5), Key(ViewKey::kOther)},
       {.lastX = 5, .lastY = 5, .frames = 2}},
      {"C resets pan and zoom",
       {LeftDown(0, 0), Move(C | L, 10, 10), RightDown(0, 0), Move(R, 30, 0),
        Key(ViewKey::kResetZoom)},
       {.lastX = 10, .lastY = 10, .zoomAnchorX = 30, .frames = 3}},
  };
  // A fresh view for each case, so no step, pan or frame count carries over between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessView v(64, 48);
    // State() gives a writable reference. The radius must be set before Send, because pan is
    // computed from it during the moves.
    v.view.State().boundingRadius = kR;
    for (const Event& e : c.events) Send(v.view, e);
    const ViewState& s = v.view.State();
    const Expected& x = c.expected;
    EXPECT_EQ(s.rotationStepX, x.stepX);
    EXPECT_EQ(s.rotationStepY, x.stepY);
    // Pan values such as 10 * 0.3 * 0.01 are products of doubles, so they are compared to within a
    // few ulps.
    EXPECT_DOUBLE_EQ(s.panX, x.panX);
    EXPECT_DOUBLE_EQ(s.panY, x.panY);
    EXPECT_DOUBLE_EQ(s.panZ, x.panZ);
    // Compared exactly. The expected values use the same float arithmetic, such as 45.0f + -1000 *
    // 0.1f.
    EXPECT_EQ(s.fieldOfView, x.fieldOfView);
    EXPECT_EQ(s.lastMouseX, x.lastX);
    EXPECT_EQ(s.lastMouseY, x.lastY);
    EXPECT_EQ(s.zoomAnchorX, x.zoomAnchorX);
    EXPECT_EQ(v.window.SwapCount(), x.frames);
  }
}

TEST(Interaction, ViewKeysSetTheRotation) {
  struct KeyCase {
    ViewKey key;
    double first12[12];
  };
  const KeyCase cases[] = {
      {ViewKey::kFrontView, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
      {ViewKey::kSideView, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0}},
      {ViewKey::kTopView, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0}},
  };
  HeadlessView v(64, 48);
  // A rotation and a pan first, so the keys are seen to replace the turned matrix while keeping
  // the pan.
  v.view.OnLButtonDown(PointerState::kLeftButton, 0, 0);
  v.view.OnMouseMove(PointerState::kLeftButton, 17, -9);  // some rotation first
  v.view.OnLButtonDown(PointerState::kLeftButton, 0, 0);
  v.view.OnMouseMove(PointerState::kControl | PointerState::kLeftButton, 5, 5);
  const double panX = v.view.State().panX;
  // All three keys run on the same view. Each must overwrite the matrix the previous key left.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    v.view.OnKeyDown(c.key);
    const double* m = v.view.State().rotation;
    // The matrix is read four elements per column, as the column loop in the huge-step test does.
    // first12 covers the three rotation columns.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], c.first12[i]) << "element " << i;
    // The translation stays zero and m[15] stays one: the keys set a pure rotation.
    for (int i = 12; i < 15; ++i) EXPECT_EQ(m[i], 0.0);
    EXPECT_EQ(m[15], 1.0);
    EXPECT_EQ(v.view.State().panX, panX);
    EXPECT_EQ(v.view.State().fieldOfView, 45.0f);
  }
}

TEST(Interaction, TheLastStepKeepsTurningOnEveryFrame) {
  HeadlessView v(640, 480);                     // trackball radius 240
  // A 10-pixel drag turns by atan(travel / trackball radius).
  const double step = std::atan(10.0 / 240.0);  // 2.386 degrees
  const double* m = v.view.State().rotation;
  v.view.OnLButtonDown(PointerState::kLeftButton, 100, 100);
  v.view.OnMouseMove(PointerState::kLeftButton, 110, 100);  // to the right: about +y
  EXPECT_NEAR(m[0], std::cos(step), 1e-6);
  EXPECT_NEAR(m[8], std::sin(step), 1e-6);  // the front turns to the right
  // Each paint applies the stored step again: 2 * step here, then 3 * step after the press below.
  v.window.Paint();
  EXPECT_NEAR(m[8], std::sin(2 * step), 1e-6);
  v.view.OnLButtonDown(PointerState::kLeftButton, 0, 0);  // a press does not stop it
  v.window.Paint();
  EXPECT_NEAR(m[8], std::sin(3 * step), 1e-6);
  v.view.OnKeyDown(ViewKey::kOther);  // a key does
  const double turned = m[8];
  v.window.Paint();
  v.window.Paint();
  EXPECT_EQ(m[8], turned);
  // Elements 3, 7 and 11 and the translation 12 to 14 stay zero after repeated steps, so the
  // repeated product stays a rotation.
  for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(m[i], 0.0);
  EXPECT_EQ(m[15], 1.0);

  // The front view restores the identity, so the downward drag's angle is measured from zero.
  v.view.OnKeyDown(ViewKey::kFrontView);
  v.view.OnLButtonDown(PointerState::kLeftButton, 100, 100);
  v.view.OnMouseMove(PointerState::kLeftButton, 100, 110);  // downwards: about +x
  EXPECT_NEAR(m[6], std::sin(step), 1e-6);                  // the front turns down
  EXPECT_NEAR(m[9], -std::sin(step), 1e-6);
}

TEST(Interaction, AHugeStepStillTurnsByAProperRotation) {
  // 50 000 pixels each way: the squared length does not fit 32 bits.
  HeadlessView v(64, 48);
  v.view.OnLButtonDown(PointerState::kLeftButton, 0, 0);
  v.view.OnMouseMove(PointerState::kLeftButton, 50000, 50000);
  const double* m = v.view.State().rotation;
  // Each of the three rotation columns keeps unit length despite the 50 000-pixel step.
  for (int column = 0; column < 3; ++column) {
    const double* c = m + 4 * column;
    EXPECT_NEAR(c[0] * c[0] + c[1] * c[1] + c[2] * c[2], 1.0, 1e-6);
  }
  // Turned by nearly 90 degrees about the axis (1, 1, 0) / sqrt(2).
  EXPECT_NEAR(m[10], std::cos(std::atan(50000 * std::sqrt(2.0) / 24)), 1e-6);
}

// Paint with no step draws the same pixels. Once a step is stored, each paint turns the object, so
// the frame changes.
TEST(Interaction, TwoFramesWithoutAStepAreTheSame) {
  HeadlessView v(64, 48);
  v.window.Paint();
  const auto first = v.window.Frame();
  v.window.Paint();
  EXPECT_EQ(v.window.Frame(), first);
  v.view.OnLButtonDown(PointerState::kLeftButton, 0, 0);
  v.view.OnMouseMove(PointerState::kLeftButton, 20, 0);
  // The frame drawn by the move itself, before any further paint.
  const auto turning = v.window.Frame();
  v.window.Paint();
  EXPECT_NE(v.window.Frame(), turning);
}

// OnUpdateSpin reports whether spinning is on. OnSpin toggles it and starts a 15 ms timer.
TEST(Interaction, SpinRunsTheTimerAndDropsQueuedTicks) {
  HeadlessView v(64, 48);
  EXPECT_FALSE(v.view.OnUpdateSpin());
  v.view.OnSpin();
  EXPECT_TRUE(v.view.OnUpdateSpin());
  EXPECT_EQ(v.window.TimerPeriod(kSpinTimerId), 15);

  v.view.OnLButtonDown(PointerState::kLeftButton, 0, 0);
  v.view.OnMouseMove(PointerState::kLeftButton, 0, 8);
  const double before = v.view.State().rotation[6];
  const int frames = v.window.SwapCount();
  // Five ticks are queued, but one handled tick draws one frame and empties the queue, so a
  // backlog does not draw a burst of frames.
  v.window.QueueTimerTicks(5);
  ASSERT_TRUE(v.window.TickTimer(kSpinTimerId));
  EXPECT_EQ(v.window.SwapCount(), frames + 1);
  EXPECT_EQ(v.window.QueuedTimerTicks(), 0);
  EXPECT_NE(v.view.State().rotation[6], before);  // each tick turns by the step

  // A key clears the step but leaves spinning on. Only OnSpin turns it off and stops the timer.
  v.view.OnKeyDown(ViewKey::kOther);  // S: the key stops the turning only
  EXPECT_TRUE(v.view.OnUpdateSpin());
  v.view.OnSpin();
  EXPECT_FALSE(v.view.OnUpdateSpin());
  EXPECT_FALSE(v.window.TimerRunning(kSpinTimerId));
}

// The toggle invalidates the window and draws nothing itself, so SwapCount stays 0. The two
// toggles give two invalidations.
TEST(Interaction, EnvironmentMapCommandAsksForAPaint) {
  HeadlessView v(64, 48);
  EXPECT_FALSE(v.view.OnUpdateEnvironmentMap());
  v.view.OnEnvironmentMap();
  EXPECT_TRUE(v.view.OnUpdateEnvironmentMap());
  EXPECT_EQ(v.view.State().envMapEnabled, true);
  EXPECT_TRUE(v.window.Invalid());
  EXPECT_EQ(v.window.SwapCount(), 0);
  v.view.OnEnvironmentMap();
  EXPECT_EQ(v.view.State().envMapEnabled, false);
  EXPECT_EQ(v.window.InvalidateCount(), 2);
}

}  // namespace
}  // namespace krovane::test
