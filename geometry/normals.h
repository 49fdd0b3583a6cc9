// Corner normals with edge-angle smoothing.
#pragma once

#include "model/model_store.h"

namespace krovane {

// Recomputes cornerNormals of every polygon of the model, smoothing corners
// that share a position when their faces' normals agree by more than the
// threshold (a dot product). Needs a model whose point indices are in range.
void RebuildCornerNormals(ModelStore& model, float threshold);

}  // namespace krovane
