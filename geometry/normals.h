// Corner normals with edge-angle smoothing.
#pragma once

#include "model/model_store.h"

namespace krovane {

// Recomputes the model's cornerNormals (a new array of cornerCount entries
// replaces the old one), smoothing corners that share a position when their faces'
// normals agree by more than the threshold (a dot product). A model without
// polygons is left as it is. Point indices outside the point list (which the
// reader never leaves) read as the origin. When memory runs out it throws
// std::bad_alloc and leaves the model exactly as it was; the caller decides
// what to tell the user. Safe on any coordinates.
void RebuildCornerNormals(ModelStore& model, float threshold);

}  // namespace krovane
