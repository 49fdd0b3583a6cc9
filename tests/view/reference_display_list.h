// The plain display-list compiler the view started with: one primitive per
// polygon and the three material calls at every corner. Kept as the
// reference the view's own compiler must match pixel for pixel.
#pragma once

#include "model/model_store.h"
#include "view/render_settings.h"

namespace krovane::test {

// Compiles display list 1 from model as the view's compiler does (same
// context state before the list, same list number), the slow way. Needs a
// current context.
void CompileReferenceModelList(const ModelStore& model, const RenderSettings& settings,
                               bool envMapEnabled);

}  // namespace krovane::test
