// Reads LWOB bytes the way the tests need it, and checks that a model can be
// used without further checks.
#pragma once

#include <cstdint>
#include <vector>

#include "model/model_store.h"
#include "platform/notice.h"

namespace krovane::test {

struct ReadOutcome {
  int result = 0;
  ModelStore model;
  RecordingNotifier notifier;
};

// Reads the bytes with ReadLightWaveObject from a heap block of exactly
// their size, so that AddressSanitizer reports any read past the end. The
// model starts as given (the tests use it to see what a failed read keeps).
ReadOutcome ReadObject(const std::vector<std::uint8_t>& bytes, ModelStore model = {});

// Adds a GoogleTest failure for each broken promise of a model read from any
// file: arrays present for their counts, the polygons' corner ranges one
// after another inside the corner array, point indices below pointCount,
// finite face normals, no corner normals yet.
void ExpectUsableModel(const ModelStore& model);

// The point index of a polygon's corner.
inline std::uint32_t PointIndex(const ModelStore& model, std::uint32_t polygon,
                                std::uint32_t corner) {
  return model.cornerPoints[model.polygons[polygon].firstCorner + corner];
}

}  // namespace krovane::test
