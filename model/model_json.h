// The model store written as one JSON object (krovane --info).
#pragma once

#include <string>

#include "model/model_store.h"

namespace krovane {

// Returns the model as one line of JSON without a newline:
//   {"points": N, "polygons": N, "surfaces": [...], "extents": {...}, "boundingRadius": r}
// with "form": F first when a form is given, and, with polygonList, a "polygonList" of every
// polygon in store order. Floats (colours, levels) print in their shortest round-trip float form,
// doubles in theirs; non-finite numbers print as null. Names are Latin-1,
// escaped as \u00xx above 127, so the output is valid JSON for any bytes.
// Needs a model whose point indices are in range (as the reader leaves it).
std::string ModelToJson(const ModelStore& model, double boundingRadius, bool polygonList,
                        const char* form = nullptr);

}  // namespace krovane
