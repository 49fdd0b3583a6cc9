// libFuzzer target: an object read, smoothed and framed as a load does.
// The input is the object's bytes followed by two bytes that give the edge
// angle (a signed 16-bit little-endian number of hundredths of a degree, so
// that angles outside 0..180, which --edge-angle accepts, are tried too).
#include <cstddef>
#include <cstdint>
#include <new>

#include "geometry/framing.h"
#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "view/render_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  size -= 2;
  const auto hundredths = static_cast<std::int16_t>(data[size] | data[size + 1] << 8);
  const float edgeAngle = static_cast<float>(hundredths) / 100.0f;

  krovane::ByteStream stream({data, size});
  krovane::ModelStore model;
  krovane::RecordingNotifier notifier;
  if (krovane::ReadLightWaveObject(stream, model, notifier) != 1) return 0;
  try {
    krovane::RebuildCornerNormals(model, krovane::SmoothingThreshold(edgeAngle));
  } catch (const std::bad_alloc&) {
    return 0;  // the load sequence reports this as "Out of memory."
  }
  volatile double radius = krovane::ComputeBoundingRadius(model.extents);
  (void)radius;
  return 0;
}
