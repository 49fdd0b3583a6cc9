// Frame drawing: settings, camera, model placement, the object or the
// arrow, one swap; and the size and paint hooks around it.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>

#include "view/cube_view.h"

namespace krovane {

namespace {

constexpr GLuint kObjectList = 1;
constexpr GLfloat kLightPosition[4] = {-100.0f, 100.0f, 100.0f, 0.0f};
constexpr GLfloat kArrowEmission[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr float kPercent = 0.01f;
constexpr float kFarFactor = 4.2f;
constexpr float kEyeMargin = 0.1f;
constexpr double kDegreesPerRadian = 57.295779513082323;

}  // namespace

// The inDraw flag makes a nested call return at once, such as a resize repaint or a mouse move
// that arrives while a frame is still being drawn.
void CCubeView::DrawScene() {
  if (viewer_.inDraw) return;
  viewer_.inDraw = true;
  const RenderSettings& settings = viewer_.settings;
  const ModelExtents& extents = viewer_.model.extents;
  const double r = state_.boundingRadius;
  // The planes follow the bounding radius. With r = 10: near 20, far 42, eye 31. The object's
  // bounding sphere, centred 3.1r away, then spans 21 to 41 and fits between the planes while panZ
  // is 0.
  state_.nearPlane = static_cast<float>(2.0 * r);
  state_.farPlane = static_cast<float>(static_cast<double>(kFarFactor) * r);
  state_.eyeDistance = static_cast<float>(3.0 * r + r * static_cast<double>(kEyeMargin));

  // Without a context (set-up failed) there is nothing to draw into.
  if (!window_.HasContext()) {
    state_.rebuildPending = false;
    viewer_.inDraw = false;
    return;
  }

  // Environment mapping uses 2D texturing, so texturing follows the same flag here as in
  // CompileModelList.
  if (state_.envMapEnabled) {
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  // previewType 0 fills faces, 1 draws edges, and any other value draws points.
  glPolygonMode(GL_FRONT, settings.previewType == 0   ? GL_FILL
                          : settings.previewType == 1 ? GL_LINE
                                                      : GL_POINT);
  // The background settings are percentages, so 50 becomes 0.5.
  glClearColor(static_cast<GLfloat>(settings.backgroundRed * static_cast<double>(kPercent)),
               static_cast<GLfloat>(settings.backgroundGreen * static_cast<double>(kPercent)),
               static_cast<GLfloat>(settings.backgroundBlue * static_cast<double>(kPercent)), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The texture filters and display list 1 are rebuilt before the list is called below.
  if (state_.rebuildPending) {
    const GLfloat filter = settings.highQuality ? GL_LINEAR : GL_NEAREST;
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    CompileModelList();
    state_.rebuildPending = false;
  }

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(state_.fieldOfView, state_.aspectRatio, state_.nearPlane, state_.farPlane);

  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The light is placed before any view transform, so it stays fixed relative to the eye; w = 0
  // makes it a directional light.
  glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
  glTranslated(state_.panX, state_.panY, state_.panZ - state_.eyeDistance);
  // The step is not cleared here, so each timer tick repeats the last drag step; that repetition
  // is what makes the object spin.
  if (state_.rotationStepX != 0 || state_.rotationStepY != 0) ApplyRotationStep();
  glMultMatrixd(state_.rotation);
  // Turn about the centre of the bounding box.
  glTranslated(-(extents.minX.x + 0.5 * extents.spanX), -(extents.minY.y + 0.5 * extents.spanY),
               -(extents.minZ.z + 0.5 * extents.spanZ));

  if (state_.showArrow) {
    glShadeModel(GL_FLAT);
    glMaterialfv(GL_FRONT, GL_EMISSION, kArrowEmission);
    glBegin(GL_LINE_STRIP);
    for (const ModelPoint& point : viewer_.arrowPoints) glVertex3dv(&point.x);
    glEnd();
  } else {
    glShadeModel(settings.smooth ? GL_SMOOTH : GL_FLAT);
    glEnable(GL_LIGHTING);
    glCallList(kObjectList);
  }

  // All drawing must finish before the buffers are swapped.
  glFinish();
  window_.SwapBuffers();
  viewer_.inDraw = false;
}

void CCubeView::ApplyRotationStep() {
  const std::int64_t dx = state_.rotationStepX;
  const std::int64_t dy = state_.rotationStepY;
  // The squared length in 64 bits: a step of 46 341 pixels or more would
  // overflow 32 bits.
  const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  const float r = state_.trackballRadius;
  // This equals atan(d / r). With r = 300 and d = 300 the angle is 45°.
  const double angle = std::asin(d / std::sqrt(r * r + d * d)) * kDegreesPerRadian;
  // A fresh matrix puts the step in screen axes before the stored rotation (step × old). The
  // result is read back into state_.rotation, and the model view being built is restored.
  glPushMatrix();
  glLoadIdentity();
  // A horizontal drag (dx) turns about the y axis, and a vertical drag (dy) about the x axis.
  glRotated(angle, static_cast<double>(dy) / d, static_cast<double>(dx) / d, 0.0);
  glMultMatrixd(state_.rotation);
  glGetDoublev(GL_MODELVIEW_MATRIX, state_.rotation);
  glPopMatrix();
}

void CCubeView::OnDraw() {
  DrawScene();
}

// Returns 1 to report the background as erased, since DrawScene clears the whole buffer on every
// frame.
int CCubeView::OnEraseBkgnd() {
  return 1;
}

void CCubeView::OnSize(int cx, int cy) {
  // A zero height returns before it can divide the aspect ratio.
  if (cy <= 0) return;
  if (window_.HasContext()) glViewport(0, 0, cx, cy);
  // Shrinking repaints at once, still with the old aspect and radius;
  // growing repaints through the normal paint that follows.
  if (state_.clientWidth > cx || state_.clientHeight > cy) window_.RedrawNow();
  state_.clientWidth = cx;
  state_.clientHeight = cy;
  // The trackball radius is half the smaller side; 800 × 600 gives 300.
  state_.trackballRadius = static_cast<float>(0.5 * (cx < cy ? cx : cy));
  state_.aspectRatio = static_cast<float>(static_cast<double>(cx) / cy);
}

}  // namespace krovane
