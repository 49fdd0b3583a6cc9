// The pose of a thumbnail: the loaded object from a three-quarter view,
// framed to fill the picture.
#pragma once

#include "view/cube_view.h"

namespace krovane {

// The three-quarter view: the front view turned by kThumbnailTurn degrees
// about the vertical axis (the object's left side comes into sight), then
// tilted by kThumbnailTilt degrees about the horizontal axis (its top comes
// into sight).
inline constexpr double kThumbnailTurn = 45.0;
inline constexpr double kThumbnailTilt = 30.0;

// How much of the picture the object spans along its tighter direction.
inline constexpr double kThumbnailFill = 0.92;

// The view's rotation matrix (column-major) for a turn about the vertical
// axis followed by a tilt about the horizontal one, both in degrees.
void ThreeQuarterRotation(double turnDegrees, double tiltDegrees, double rotation[16]);

// Turns the view to the three-quarter view and frames the loaded object:
// rotation, bounding radius (the farthest point from the box centre, so
// nothing is clipped), pan and field of view, with no rotation step left.
// Uses the view's current aspect ratio (call after OnSize). Returns false,
// leaving the view as it was, when the model has no points to frame (or
// they are all at one place or not finite).
bool PoseForThumbnail(CCubeView& view, double fill = kThumbnailFill);

}  // namespace krovane
