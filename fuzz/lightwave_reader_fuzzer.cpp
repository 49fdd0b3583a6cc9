// libFuzzer target: the LightWave object reader alone, on any bytes.
#include <cstddef>
#include <cstdint>

#include "model/lightwave_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krovane::ByteStream stream({data, size});
  krovane::ModelStore model;
  krovane::RecordingNotifier notifier;
  krovane::ReadLightWaveObject(stream, model, notifier);
  return 0;
}
