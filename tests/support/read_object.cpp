// Reading LWOB bytes for tests, and the checks of a model read from any file.
#include "tests/support/read_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "model/lightwave_reader.h"
#include "platform/byte_stream.h"

namespace krovane::test {

ReadOutcome ReadObject(const std::vector<std::uint8_t>& bytes, ModelStore model) {
  ReadOutcome outcome;
  outcome.model = std::move(model);
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  ByteStream stream({copy.get(), bytes.size()});
  outcome.result = ReadLightWaveObject(stream, outcome.model, outcome.notifier);
  return outcome;
}

void ExpectUsableModel(const ModelStore& model) {
  ASSERT_GE(model.polygonCount, 0);
  if (model.pointCount > 0) {
    ASSERT_NE(model.points, nullptr);
  }
  if (model.polygonCount > 0) {
    ASSERT_NE(model.polygons, nullptr);
  }
  if (model.surfaceCount > 0) {
    ASSERT_NE(model.surfaces, nullptr);
  }
  for (std::int32_t i = 0; i < model.polygonCount; ++i) {
    const ModelPolygon& polygon = model.polygons[i];
    if (polygon.vertexCount > 0) {
      ASSERT_NE(polygon.pointIndices, nullptr) << "polygon " << i;
    }
    for (int c = 0; c < polygon.vertexCount; ++c) {
      ASSERT_LT(polygon.pointIndices[c], model.pointCount) << "polygon " << i << " corner " << c;
    }
    EXPECT_EQ(polygon.cornerNormals, nullptr);
    if (polygon.vertexCount > 2) {
      EXPECT_TRUE(std::isfinite(polygon.faceNormal.x) && std::isfinite(polygon.faceNormal.y) &&
                  std::isfinite(polygon.faceNormal.z))
          << "polygon " << i;
    }
  }
  for (std::uint32_t i = 0; i < model.surfaceCount; ++i) {
    EXPECT_NE(std::memchr(model.surfaces[i].name, 0, sizeof model.surfaces[i].name), nullptr);
  }
}

}  // namespace krovane::test
