// SGI image bytes for the tests.
#include "tests/support/sgi_builder.h"

#include <cstddef>
#include <utility>

namespace krovane::test {
namespace {

constexpr std::size_t kHeaderSize = 512;

// Appends the low `bytes` bytes of value, most significant first when bigEndian: 0x01DA with two
// bytes gives DA after 01, or 01 after DA otherwise.
void Append(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes, bool bigEndian) {
  for (int k = 0; k < bytes; ++k) {
    int shift = 8 * (bigEndian ? bytes - 1 - k : k);
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

std::vector<std::uint8_t> Header(std::uint16_t width, std::uint16_t height, std::uint16_t zsize,
                                 std::uint8_t storage, std::uint8_t bytesPerSample,
                                 bool bigEndian) {
  std::vector<std::uint8_t> out;
  // Field order: magic, storage and sample width, dimension, width, height, channels. The rest of
  // the 512 bytes is zero.
  Append(out, 0x01DA, 2, bigEndian);
  // Storage takes the high byte and the sample width the low one: storage 1 with two bytes per
  // sample gives 0x0102.
  Append(out, (std::uint32_t{storage} << 8) | bytesPerSample, 2, bigEndian);
  Append(out, zsize > 1 ? 3 : 2, 2, bigEndian);  // dimension
  Append(out, width, 2, bigEndian);
  Append(out, height, 2, bigEndian);
  Append(out, zsize, 2, bigEndian);
  out.resize(kHeaderSize, 0);
  return out;
}

// Run-length codes for one row: runs of three or more equal samples become
// repeat codes, everything else copy codes; ends with a zero code.
std::vector<std::uint32_t> EncodeRow(const std::uint16_t* row, std::size_t n) {
  std::vector<std::uint32_t> units;
  std::size_t x = 0;
  while (x < n) {
    // A count is capped at 127 because it must fit below the 0x80 flag bit. Trace for 5 5 5 7 8:
    // repeat 3,5; then copy 0x82,7,8; then the closing 0.
    std::size_t run = 1;
    while (x + run < n && run < 127 && row[x + run] == row[x]) ++run;
    if (run >= 3) {
      units.push_back(static_cast<std::uint32_t>(run));
      units.push_back(row[x]);
      x += run;
      continue;
    }
    std::size_t end = x;
    while (end < n && end - x < 127) {
      // The copy stops where three equal samples begin, so they become a repeat code on the next
      // pass.
      if (end + 2 < n && row[end] == row[end + 1] && row[end] == row[end + 2]) break;
      ++end;
    }
    units.push_back(0x80u | static_cast<std::uint32_t>(end - x));
    for (; x < end; ++x) units.push_back(row[x]);
  }
  units.push_back(0);
  return units;
}

std::vector<std::uint8_t> WithTables(std::vector<std::uint8_t> out,
                                     const std::vector<std::vector<std::uint8_t>>& rows,
                                     bool bigEndian) {
  // Row data begins after the header and both tables of four bytes per row: with two rows, at 512
  // + 16 = 528.
  std::size_t offset = kHeaderSize + 8 * rows.size();
  for (const auto& row : rows) {
    Append(out, static_cast<std::uint32_t>(offset), 4, bigEndian);
    offset += row.size();
  }
  // The length table follows the whole start table, which matches RleLengthEntry.
  for (const auto& row : rows) Append(out, static_cast<std::uint32_t>(row.size()), 4, bigEndian);
  for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

}  // namespace

std::vector<std::uint8_t> BuildSgi(const SgiPicture& picture, const SgiLayout& layout) {
  std::vector<std::uint8_t> out = Header(picture.width, picture.height, picture.zsize,
                                         layout.storage, layout.bytesPerSample, layout.bigEndian);
  // Any sample width other than 2 is written as one byte, so values above 255 lose their high
  // byte.
  const int unit = layout.bytesPerSample == 2 ? 2 : 1;
  // Row i is y + z * height, which is also the order of the planes in samples, so row i starts at
  // i * width.
  const std::size_t rowCount = std::size_t{picture.height} * picture.zsize;
  if (layout.storage != 1) {
    for (std::uint16_t sample : picture.samples) Append(out, sample, unit, layout.bigEndian);
    return out;
  }
  std::vector<std::vector<std::uint8_t>> rows(rowCount);
  for (std::size_t i = 0; i < rowCount; ++i) {
    const std::uint16_t* row = picture.samples.data() + i * picture.width;
    // Codes are written at the sample width, so with two bytes per sample each count also takes
    // two bytes.
    for (std::uint32_t value : EncodeRow(row, picture.width)) {
      Append(rows[i], value, unit, layout.bigEndian);
    }
  }
  return WithTables(std::move(out), rows, layout.bigEndian);
}

std::vector<std::uint8_t> BuildRleSgi(std::uint16_t width, std::uint16_t height,
                                      std::uint16_t zsize,
                                      const std::vector<std::vector<std::uint8_t>>& rows,
                                      bool bigEndian) {
  // The header always says RLE with one byte per sample. The given bytes are stored unchecked, so
  // malformed rows can be built.
  return WithTables(Header(width, height, zsize, 1, 1, bigEndian), rows, bigEndian);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value,
           bool bigEndian) {
  std::vector<std::uint8_t> encoded;
  Append(encoded, value, 4, bigEndian);
  // at() throws std::out_of_range when the four bytes would run past the end.
  for (std::size_t k = 0; k < 4; ++k) bytes.at(offset + k) = encoded[k];
}

}  // namespace krovane::test
