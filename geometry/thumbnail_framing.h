// Framing of a whole object for a picture of its own (a thumbnail): the
// camera distance, pan and field of view that make the turned object fill
// the frame.
#pragma once

#include <cstdint>
#include <optional>

#include "model/model_store.h"

namespace krovane {

// The view values that frame the object; see FrameObject.
struct ObjectFraming {
  double boundingRadius = 0.0;  // farthest point from the box centre
  double panX = 0.0;            // eye-space offsets that centre the picture
  double panY = 0.0;
  float fieldOfView = 45.0f;  // vertical, degrees
};

// Frames points[0, count) as the view draws them: turned by rotation (4 x 4,
// column-major, as the view keeps it) about the centre of the extents' box,
// with the eye at 3.1 x boundingRadius (the view's camera rule). The radius
// is the true one about that centre rather than the viewer's estimate from
// the extreme points, so no point falls outside the near and far planes
// the view derives from it. Pan and field of view are chosen so that the
// projected object spans `fill` (0 < fill <= 1) of the frame along its
// tighter direction and is centred in it; aspectRatio is width / height.
//
// Returns nothing when there is nothing to frame: no points, all points at
// one place, or coordinates that are not finite. Safe on any model.
std::optional<ObjectFraming> FrameObject(const ModelPoint* points, std::uint32_t count,
                                         const ModelExtents& extents, const double rotation[16],
                                         float aspectRatio, double fill);

}  // namespace krovane
