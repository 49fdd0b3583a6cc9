// TEMPORARY stand-ins for the reader
// until their branches land in main; removed at the merge.
#include <cmath>

#include "model/lightwave_reader.h"

namespace krovane {

int ReadLightWaveObject(ByteStream&, ModelStore&, Notifier& notifier) {
  notifier.Show({"", kNotLightWaveMessage});
  return 0;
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
