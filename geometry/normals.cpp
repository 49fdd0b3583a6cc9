// Corner normals of the model store, computed by the normal smoother.
#include "geometry/normals.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "geometry/normal_smoother.h"

namespace krovane {

void RebuildCornerNormals(ModelStore& model, float threshold) {
  if (model.polygonCount == 0 || !model.polygons) return;  // nothing to store
  const std::uint32_t polygonCount = model.polygonCount;

  std::uint32_t largest = 0;
  for (std::uint32_t i = 0; i < polygonCount; ++i) {
    largest = std::max(largest, model.polygons[i].vertexCount);
  }

  std::unique_ptr<NormalSmoother> smoother = CreateSmoother();
  smoother->Reserve(polygonCount, model.cornerCount);
  // The smoother keeps places by point index for at most 65,536 points; a
  // larger point list is matched by position alone, which gives the same
  // normals with more work.
  const bool named = model.pointCount <= 65536;
  // One buffer for every polygon's corner positions, so that no polygon costs
  // an allocation of its own.
  std::vector<ModelPoint> corners(largest);
  for (std::uint32_t i = 0; i < polygonCount; ++i) {
    const ModelPolygon& polygon = model.polygons[i];
    const std::uint32_t* indices = model.CornerPoints(polygon);
    bool inRange = true;
    for (std::uint32_t c = 0; c < polygon.vertexCount; ++c) {
      const std::uint32_t index = indices[c];
      // The reader never leaves an index outside the point list; should a
      // model built elsewhere hold one, that corner counts as the origin
      // rather than reading outside the array.
      inRange = inRange && index < model.pointCount && model.points;
      corners[c] = index < model.pointCount && model.points ? model.points[index] : ModelPoint{};
    }
    smoother->AddPolygon(static_cast<int>(polygon.vertexCount), corners.data(),
                         named && inRange ? indices : nullptr);
  }
  smoother->SetAngleTest(threshold);
  smoother->ComputeCornerNormals();

  // Memory running out anywhere above or here throws std::bad_alloc to the
  // caller with the model untouched: the new array replaces the old one only
  // once it is filled, and the smoother is released on the way out.
  auto fresh = std::make_unique<ModelNormal[]>(model.cornerCount);
  for (std::uint32_t i = 0; i < polygonCount; ++i) {
    const ModelPolygon& polygon = model.polygons[i];
    const int count = smoother->VertexCount(static_cast<int>(i));
    ModelNormal* out = fresh.get() + polygon.firstCorner;
    for (int c = 0; c < count; ++c) out[c] = smoother->CornerNormal(static_cast<int>(i), c);
  }
  model.cornerNormals = std::move(fresh);
  DestroySmoother(smoother);
}

}  // namespace krovane
