// The thumbnail's pose.
#include "view/thumbnail.h"

#include <cmath>

#include "geometry/thumbnail_framing.h"

namespace krovane {

// Fills the matrix from the sines and cosines of both angles; for turn 45 and tilt 30 that is cb =
// sb ≈ 0.707, ca ≈ 0.866 and sa = 0.5.
void ThreeQuarterRotation(double turnDegrees, double tiltDegrees, double rotation[16]) {
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  const double cb = std::cos(turnDegrees * kRadiansPerDegree);
  const double sb = std::sin(turnDegrees * kRadiansPerDegree);
  const double ca = std::cos(tiltDegrees * kRadiansPerDegree);
  const double sa = std::sin(tiltDegrees * kRadiansPerDegree);
  // Tilt x Turn, that is Rx(tilt) Ry(turn), stored column by column.
  const double m[16] = {cb, sa * sb,  -ca * sb, 0, 0, ca, sa, 0,
                        sb, -sa * cb, ca * cb,  0, 0, 0,  0,  1};
  for (int i = 0; i < 16; ++i) rotation[i] = m[i];
}

bool PoseForThumbnail(CCubeView& view, double fill) {
  ViewState& state = view.State();
  const ModelStore& model = view.Viewer().model;
  double rotation[16];
  ThreeQuarterRotation(kThumbnailTurn, kThumbnailTilt, rotation);
  // Framing works on the local rotation before any state is touched, so a failed framing leaves
  // the view's pose unchanged.
  const std::optional<ObjectFraming> framing = FrameObject(
      model.points.get(), model.pointCount, model.extents, rotation, state.aspectRatio, fill);
  if (!framing) return false;
  for (int i = 0; i < 16; ++i) state.rotation[i] = rotation[i];
  // Clearing both steps keeps a leftover step from turning the view away from the new pose.
  state.rotationStepX = state.rotationStepY = 0;
  state.boundingRadius = framing->boundingRadius;
  state.panX = framing->panX;
  state.panY = framing->panY;
  // Framing supplies only the x and y pan, so depth is reset.
  state.panZ = 0.0;
  state.fieldOfView = framing->fieldOfView;
  return true;
}

}  // namespace krovane
