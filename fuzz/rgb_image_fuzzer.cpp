// libFuzzer target: the SGI image decoder on a whole file held in memory.
#include <cstddef>
#include <cstdint>

#include "image/rgb_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krovane::RecordingNotifier notifier;
  krovane::DecodeRgbImage({data, size}, notifier);
  return 0;
}
