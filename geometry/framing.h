// The bounding radius that frames the model for the camera.
#pragma once

#include "model/model_store.h"

namespace krovane {

// 1.1 x half the distance of the farthest of the three pairs of axis-extreme
// points (ties go to the earlier pair: x, then y, then z).
double ComputeBoundingRadius(const ModelExtents& extents);

}  // namespace krovane
