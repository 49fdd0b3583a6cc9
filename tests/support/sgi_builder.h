// Writes SGI image bytes for the tests: either byte order, verbatim or RLE,
// one or two bytes per sample, any number of channels.
#pragma once

#include <cstdint>
#include <vector>

namespace krovane::test {

// A picture as planes of samples: channel z, row y (row 0 is stored first),
// column x. With two bytes per sample the value is the whole 16-bit sample.
struct SgiPicture {
  SgiPicture(std::uint16_t w, std::uint16_t h, std::uint16_t channels)
      : width(w), height(h), zsize(channels), samples(std::size_t{w} * h * channels, 0) {}

  std::uint16_t& At(int x, int y, int z) {
    return samples[(static_cast<std::size_t>(z) * height + static_cast<std::size_t>(y)) * width +
                   static_cast<std::size_t>(x)];
  }
  std::uint16_t At(int x, int y, int z) const { return const_cast<SgiPicture*>(this)->At(x, y, z); }

  std::uint16_t width;
  std::uint16_t height;
  std::uint16_t zsize;
  std::vector<std::uint16_t> samples;
};

struct SgiLayout {
  bool bigEndian = true;
  std::uint8_t storage = 0;         // 1: RLE; any other value: verbatim
  std::uint8_t bytesPerSample = 1;  // 1 or 2
};

// The whole file: a 512-byte header, then the planes (verbatim) or the two
// RLE tables followed by each channel row's codes in table order.
std::vector<std::uint8_t> BuildSgi(const SgiPicture& picture, const SgiLayout& layout = {});

// An RLE file whose channel rows (index y + z * height) hold exactly the
// given compressed bytes, one byte per sample; the tables point at them.
std::vector<std::uint8_t> BuildRleSgi(std::uint16_t width, std::uint16_t height,
                                      std::uint16_t zsize,
                                      const std::vector<std::vector<std::uint8_t>>& rows,
                                      bool bigEndian = true);

// Offsets of entry i of the RLE start and length tables.
inline std::size_t RleStartEntry(std::size_t i) {
  return 512 + 4 * i;
}
inline std::size_t RleLengthEntry(std::size_t i, std::size_t height, std::size_t zsize) {
  return 512 + 4 * (height * zsize + i);
}

// Overwrites the 32-bit value at offset in the given byte order.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value,
           bool bigEndian = true);

}  // namespace krovane::test
