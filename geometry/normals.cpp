// Corner normals of the model store, computed by the normal smoother.
#include "geometry/normals.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "geometry/normal_smoother.h"

namespace krovane {

void RebuildCornerNormals(ModelStore& model, float threshold) {
  if (model.polygonCount <= 0 || !model.polygons) return;  // nothing to store
  const std::size_t polygonCount = static_cast<std::size_t>(model.polygonCount);

  std::size_t cornerCount = 0;
  std::uint16_t largest = 0;
  for (std::size_t i = 0; i < polygonCount; ++i) {
    cornerCount += model.polygons[i].vertexCount;
    largest = std::max(largest, model.polygons[i].vertexCount);
  }

  std::unique_ptr<NormalSmoother> smoother = CreateSmoother();
  smoother->Reserve(polygonCount, cornerCount);
  // One buffer for every polygon's corner positions, so that no polygon costs
  // an allocation of its own.
  std::vector<ModelPoint> corners(largest);
  for (std::size_t i = 0; i < polygonCount; ++i) {
    const ModelPolygon& polygon = model.polygons[i];
    for (std::uint16_t c = 0; c < polygon.vertexCount; ++c) {
      const std::uint16_t index = polygon.pointIndices[c];
      // The reader never leaves an index outside the point list; should a
      // model built elsewhere hold one, that corner counts as the origin
      // rather than reading outside the array.
      corners[c] = index < model.pointCount && model.points ? model.points[index] : ModelPoint{};
    }
    smoother->AddPolygon(polygon.vertexCount, corners.data());
  }
  smoother->SetAngleTest(threshold);
  smoother->ComputeCornerNormals();

  // Memory running out anywhere above or here throws std::bad_alloc to the
  // caller with the model untouched: every new array is made before the first
  // one replaces a polygon's old normals, and the smoother is released on the
  // way out.
  std::vector<std::unique_ptr<ModelNormal[]>> fresh(polygonCount);
  for (std::size_t i = 0; i < polygonCount; ++i) {
    const int count = smoother->VertexCount(static_cast<int>(i));
    fresh[i] = std::make_unique<ModelNormal[]>(static_cast<std::size_t>(count));
    for (int c = 0; c < count; ++c) fresh[i][c] = smoother->CornerNormal(static_cast<int>(i), c);
  }
  for (std::size_t i = 0; i < polygonCount; ++i) {
    model.polygons[i].cornerNormals = std::move(fresh[i]);
  }
  DestroySmoother(smoother);
}

}  // namespace krovane
