// The view's mouse, key, timer and menu handlers.
#include <algorithm>

#include "platform/input.h"
#include "view/cube_view.h"

namespace krovane {

namespace {

// With r = 10, a 50-pixel drag pans by 5 units.
constexpr double kPanPerPixel = 0.01;     // times the bounding radius
// A 50-pixel drag to the right widens the field of view by 5°, which makes the object look
// smaller.
constexpr float kDegreesPerPixel = 0.1f;  // field of view per zoom pixel
constexpr float kDefaultFieldOfView = 45.0f;

// The first three columns of the rotation for view keys 1, 2 and 3.
constexpr double kFrontView[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
// Only 12 of the 16 entries are copied, so the last column of the stored rotation is kept.
constexpr double kSideView[12] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0};
constexpr double kTopView[12] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0};

}  // namespace

// These positions are the anchor from which the first drag delta is measured.
void CCubeView::OnLButtonDown(PointerState, int x, int y) {
  state_.lastMouseX = x;
  state_.lastMouseY = y;
}

// Ctrl with the right button anchors the depth drag; without Ctrl it anchors the zoom drag.
void CCubeView::OnRButtonDown(PointerState held, int x, int) {
  if (Has(held, PointerState::kControl)) {
    state_.lastMouseX = x;
  } else {
    state_.zoomAnchorX = x;
  }
}

void CCubeView::OnMouseMove(PointerState held, int x, int y) {
  const double r = state_.boundingRadius;
  const bool left = Has(held, PointerState::kLeftButton);
  const bool right = Has(held, PointerState::kRightButton);
  if (Has(held, PointerState::kControl)) {
    if (left) {  // pan
      const int dx = x - state_.lastMouseX;
      const int dy = y - state_.lastMouseY;
      state_.panX += dx * r * kPanPerPixel;
      // Screen y grows downward, so dragging down moves the view down.
      state_.panY -= dy * r * kPanPerPixel;
      // The steps are cleared so the redraw pans without also repeating the last rotation.
      state_.rotationStepX = 0;
      state_.rotationStepY = 0;
      DrawScene();
      state_.lastMouseX = x;
      state_.lastMouseY = y;
    }
    if (right) {  // depth
      const int dx = x - state_.lastMouseX;
      state_.panZ += r * dx * kPanPerPixel;
      state_.rotationStepX = 0;
      DrawScene();
      state_.lastMouseX = x;
    }
    return;
  }
  if (left) {  // rotate
    // The delta becomes the rotation step that DrawScene applies. It is left in place afterwards,
    // so spinning continues at the last drag's rate.
    state_.rotationStepX = x - state_.lastMouseX;
    state_.rotationStepY = y - state_.lastMouseY;
    DrawScene();
    state_.lastMouseX = x;
    state_.lastMouseY = y;
  }
  if (right) {  // zoom
    const int delta = x - state_.zoomAnchorX;
    state_.zoomAnchorX = x;
    state_.rotationStepX = 0;
    state_.rotationStepY = 0;
    state_.fieldOfView += static_cast<float>(delta) * kDegreesPerPixel;
    DrawScene();
  }
}

void CCubeView::OnKeyDown(ViewKey key) {
  const double* view = key == ViewKey::kFrontView  ? kFrontView
                       : key == ViewKey::kSideView ? kSideView
                       : key == ViewKey::kTopView  ? kTopView
                                                   : nullptr;
  if (view != nullptr) std::copy(view, view + 12, state_.rotation);
  // A reset also returns the pan to zero.
  if (key == ViewKey::kResetZoom) {
    state_.panX = state_.panY = state_.panZ = 0.0;
    state_.fieldOfView = kDefaultFieldOfView;
  }
  // Any key stops the rotation step, so the chosen view is not turned further by the redraw or by
  // spin ticks.
  state_.rotationStepX = 0;
  state_.rotationStepY = 0;
  DrawScene();
}

void CCubeView::OnTimer(int) {
  DrawScene();
  // Ticks that came in while the frame was drawn are dropped, so a slow
  // frame never lets them pile up.
  window_.RemoveQueuedTimerTicks();
}

void CCubeView::OnSpin() {
  // While spinning, each tick redraws and so repeats the last rotation step.
  state_.spinning = !state_.spinning;
  if (state_.spinning) {
    window_.SetTimer(kSpinTimerId, kSpinTimerPeriodMs);
  } else {
    window_.KillTimer(kSpinTimerId);
  }
}

bool CCubeView::OnUpdateSpin() const {
  return state_.spinning;
}

void CCubeView::OnEnvironmentMap() {
  // Only a repaint is requested; DrawScene reads the flag to switch texturing.
  state_.envMapEnabled = !state_.envMapEnabled;
  window_.Invalidate();
}

bool CCubeView::OnUpdateEnvironmentMap() const {
  return state_.envMapEnabled;
}

}  // namespace krovane
