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
  // The heap block has exactly the input's size; for empty input the copy is skipped, and the
  // stream is given a length of zero.
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size()]);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  ByteStream stream({copy.get(), bytes.size()});
  // The model passed in was moved into the outcome, so after a failed read the caller sees what
  // the reader kept; the notifier records its messages.
  outcome.result = ReadLightWaveObject(stream, outcome.model, outcome.notifier);
  return outcome;
}

void ExpectUsableModel(const ModelStore& model) {
  if (model.pointCount > 0) {
    ASSERT_NE(model.points, nullptr);
  }
  if (model.polygonCount > 0) {
    ASSERT_NE(model.polygons, nullptr);
  }
  if (model.cornerCount > 0) {
    ASSERT_NE(model.cornerPoints, nullptr);
  }
  if (model.surfaceCount > 0) {
    ASSERT_NE(model.surfaces, nullptr);
  }
  EXPECT_EQ(model.cornerNormals, nullptr);
  // nextCorner walks the corner array, and each polygon must start where the previous one ended.
  std::uint32_t nextCorner = 0;
  for (std::uint32_t i = 0; i < model.polygonCount; ++i) {
    const ModelPolygon& polygon = model.polygons[i];
    ASSERT_EQ(polygon.firstCorner, nextCorner) << "polygon " << i;
    // The bound is written as a subtraction; because every earlier step was checked, nextCorner
    // never exceeds cornerCount, so the subtraction cannot wrap.
    ASSERT_LE(polygon.vertexCount, model.cornerCount - nextCorner) << "polygon " << i;
    nextCorner += polygon.vertexCount;
    for (std::uint32_t c = 0; c < polygon.vertexCount; ++c) {
      ASSERT_LT(PointIndex(model, i, c), model.pointCount) << "polygon " << i << " corner " << c;
    }
    // Only polygons with three or more corners need a finite normal; points and lines are exempt.
    if (polygon.vertexCount > 2) {
      EXPECT_TRUE(std::isfinite(polygon.faceNormal.x) && std::isfinite(polygon.faceNormal.y) &&
                  std::isfinite(polygon.faceNormal.z))
          << "polygon " << i;
    }
  }
  // After the last polygon no corner may be left over.
  EXPECT_EQ(nextCorner, model.cornerCount);
  for (std::uint32_t i = 0; i < model.surfaceCount; ++i) {
    // Each surface name must hold a terminating zero within its fixed-size array.
    EXPECT_NE(std::memchr(model.surfaces[i].name, 0, sizeof model.surfaces[i].name), nullptr);
  }
}

}  // namespace krovane::test
