// TEMPORARY stand-ins for the reader, smoother and framing
// until their branches land in main; removed at the merge.
#include <cmath>

#include "geometry/framing.h"
#include "geometry/normals.h"
#include "model/lightwave_reader.h"

namespace krovane {

int ReadLightWaveObject(ByteStream&, ModelStore&, Notifier& notifier) {
  notifier.Show({"", kNotLightWaveMessage});
  return 0;
}

void RebuildCornerNormals(ModelStore& model, float) {
  for (std::int32_t i = 0; i < model.polygonCount; ++i) {
    ModelPolygon& p = model.polygons[i];
    p.cornerNormals = std::make_unique<ModelNormal[]>(p.vertexCount);
    for (int j = 0; j < p.vertexCount; ++j)
      p.cornerNormals[j] = {-p.faceNormal.x, -p.faceNormal.y, -p.faceNormal.z};
  }
}

double ComputeBoundingRadius(const ModelExtents& e) {
  auto d2 = [](const ModelPoint& a, const ModelPoint& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
  };
  const ModelPoint* g = &e.maxX;
  const ModelPoint* l = &e.minX;
  double best = d2(e.maxX, e.minX);
  if (d2(e.maxY, e.minY) > best) { g = &e.maxY; l = &e.minY; best = d2(e.maxY, e.minY); }
  if (d2(e.maxZ, e.minZ) > best) { g = &e.maxZ; l = &e.minZ; }
  return 1.1 * std::sqrt(d2(*g, *l)) * 0.5;
}

ModelNormal ComputeFaceNormal(const ModelPoint& p0, const ModelPoint& p1, const ModelPoint& p2) {
  ModelPoint a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  ModelPoint b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
  ModelPoint n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (len > 0) { n.x /= len; n.y /= len; n.z /= len; }
  return n;
}

}  // namespace krovane
