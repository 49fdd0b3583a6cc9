// CCubeView: construction, window creation and destruction, scene set-up.
#include "view/cube_view.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <utility>

#include "geometry/framing.h"
#include "image/rgb_image.h"
#include "platform/data_file.h"
#include "platform/input.h"
#include "view/load_object.h"

namespace krovane {

namespace {

// The arrow figure shown while no object is loaded: an upward arrow in the
// plane z = 0, drawn as one closed line strip.
constexpr ModelPoint kArrow[8] = {
    {0.0, 0.3, 0.0},   {-0.15, 0.15, 0.0}, {-0.05, 0.15, 0.0}, {-0.05, -0.3, 0.0},
    {0.05, -0.3, 0.0}, {0.05, 0.15, 0.0},  {0.15, 0.15, 0.0},  {0.0, 0.3, 0.0},
};

// The extents framing and centring use before any object is read: those
// the reader would record for the arrow's points.
ModelExtents ArrowExtents() {
  ModelExtents e;
  e.maxX = {0.15, 0.15, 0.0};
  e.minX = {-0.15, 0.15, 0.0};
  e.maxY = {0.0, 0.3, 0.0};
  e.minY = {-0.05, -0.3, 0.0};
  e.maxZ = {-0.05, -0.3, 0.0};
  e.minZ = {-0.05, -0.3, 0.0};
  e.spanX = 0.3;
  e.spanY = 0.6;
  e.spanZ = 0.0;
  return e;
}

// "ref.rgb" beside the running executable (the build tree) or in the data
// directory of an install. When the executable cannot be named, the plain file
// name (relative to the current directory) is kept.
std::string EnvironmentMapPath() {
  return FindDataFile(RunningProgramPath(), "ref.rgb");
}

}  // namespace

CCubeView::CCubeView(ViewWindow& window, ViewerState& viewer, Notifier& notifier,
                     std::string commandLinePath)
    : window_(window),
      viewer_(viewer),
      notifier_(notifier),
      commandLinePath_(std::move(commandLinePath)) {}

int CCubeView::OnCreate() {
  SetupScene();
  window_.SetWindowText(state_.caption);
  return 0;
}

void CCubeView::OnDestroy() {
  window_.KillTimer(kSpinTimerId);
  if (window_.HasContext()) window_.DeleteContext();
  // No port selects palettes into its drawable; the palette built at set-up
  // (if any) is simply dropped.
  palette_.clear();
}

int CCubeView::InitPixelFormat() {
  const int format = window_.ChoosePixelFormat(kViewPixelFormat);
  if (format == 0) {
    window_.Notices().Show({kApplicationTitle, "ChoosePixelFormat failed"});
    return 0;
  }
  if (!window_.SetPixelFormat(format, kViewPixelFormat)) {
    window_.Notices().Show({kApplicationTitle, "SetPixelFormat failed"});
    return 0;
  }
  return 1;
}

void CCubeView::BuildLogicalPalette() {
  palette_ = krovane::BuildLogicalPalette(window_.DescribePixelFormat());
}

void CCubeView::ComputeBoundingRadius() {
  state_.boundingRadius = krovane::ComputeBoundingRadius(viewer_.model.extents);
}

void CCubeView::SetupScene() {
  if (InitPixelFormat() == 0) return;

  std::copy(std::begin(kArrow), std::end(kArrow), viewer_.arrowPoints.begin());
  viewer_.model.extents = ArrowExtents();

  BuildLogicalPalette();

  // Without a context nothing below could take effect (and GLU would work
  // on an absent one), so the set-up stops as for a pixel-format failure.
  if (!window_.CreateContext()) {
    window_.Notices().Show({kApplicationTitle, "Cannot create the OpenGL rendering context."});
    return;
  }

  state_.clientWidth = window_.ClientWidth();
  state_.clientHeight = window_.ClientHeight();

  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_CULL_FACE);
  static const GLfloat kAmbient[4] = {0.15f, 0.15f, 0.15f, 1.0f};
  static const GLfloat kDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(GL_LIGHT0, GL_AMBIENT, kAmbient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, kDiffuse);

  state_.envMapPath = EnvironmentMapPath();
  viewer_.envImage = LoadRgbImage(state_.envMapPath, notifier_);
  UploadEnvironmentMap();
  // The filters, mode and generation are set even without an image: an
  // incomplete texture simply does not texture.
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  static const GLfloat kDecal[1] = {GL_DECAL};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, kDecal);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);

  const int width = state_.clientWidth;
  const int height = state_.clientHeight;
  state_.aspectRatio = height != 0 ? static_cast<float>(static_cast<double>(width) / height) : 1.0f;
  state_.trackballRadius = static_cast<float>(0.5 * (width < height ? width : height));

  if (!commandLinePath_.empty()) {
    startupLoad_ = startupReading_ != nullptr && startupReading_->valid()
                       ? AdoptObject(*this, startupReading_->get(), LoadEntry::kStartup)
                       : LoadObjectFile(*this, commandLinePath_, LoadEntry::kStartup);
    // A refused file ends the set-up unframed. A file that cannot be opened
    // leaves the arrow up, so the arrow is framed as without a path.
    if (startupLoad_ != LoadResult::kNotOpened) return;
  }
  ComputeBoundingRadius();
}

void CCubeView::UploadEnvironmentMap() {
  const RgbImage* image = viewer_.envImage.get();
  if (image == nullptr || image->width <= 0 || image->height <= 0 || !image->data) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image->width, image->height, GL_RGB, GL_UNSIGNED_BYTE,
                    image->data.get());
}

}  // namespace krovane
