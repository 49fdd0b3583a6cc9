// The SGI image reader: verbatim and run-length-encoded files in either byte
// order, decoded into packed 8-bit RGB.
#include "image/rgb_image.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "platform/byte_stream.h"

namespace krovane {
namespace {

constexpr std::uint64_t kDataOffset = 512;           // samples and RLE tables start here
constexpr std::size_t kHeaderBytes = 12;             // magic, type, dimension, xsize, ysize, zsize
constexpr std::uint64_t kCompressedRowFactor = 256;  // compressed-row buffer: 256 x xsize
// Largest sample block we allocate. 16384 x 16384 RGB (the largest texture
// any GL implementation here takes) is 768 MiB; anything above 1 GiB is
// refused as "Out of memory." before allocation, because a tiny RLE file
// whose rows share one run can claim 65535 x 65535 pixels (12.9 GB).
constexpr std::uint64_t kMaxSampleBytes = std::uint64_t{1} << 30;

constexpr char kInvalidFile[] = "Invalid rgb file.";
constexpr char kOutOfMemory[] = "Out of memory.";

// The header fields in host order and the whole file in memory.
struct SgiFile {
  std::span<const std::uint8_t> bytes;
  bool bigEndian = true;
  bool rle = false;
  std::uint64_t bytesPerSample = 1;
  std::uint64_t xsize = 0;
  std::uint64_t ysize = 0;
  std::uint64_t zsize = 0;
};

void ShowError(Notifier& notifier, std::string text) {
  notifier.Show(Notice{kImageErrorCaption, std::move(text), NoticeIcon::kNone});
}

// Reads a 16-bit field at p (two bytes the caller has checked) in the file's order.
std::uint32_t Read16(const std::uint8_t* p, bool bigEndian) {
  return bigEndian ? (std::uint32_t{p[0]} << 8) | p[1] : (std::uint32_t{p[1]} << 8) | p[0];
}

// Reads a 32-bit table entry at p (four bytes the caller has checked).
std::uint64_t Read32(const std::uint8_t* p, bool bigEndian) {
  if (bigEndian) {
    return (std::uint64_t{p[0]} << 24) | (std::uint64_t{p[1]} << 16) | (std::uint64_t{p[2]} << 8) |
           p[3];
  }
  return (std::uint64_t{p[3]} << 24) | (std::uint64_t{p[2]} << 16) | (std::uint64_t{p[1]} << 8) |
         p[0];
}

// The 8-bit sample of the unit at p: the byte itself, or for two bytes per
// sample its high-order byte (samples follow the file's byte order).
std::uint8_t SampleOf(const SgiFile& f, const std::uint8_t* p) {
  if (f.bytesPerSample == 1) return p[0];
  return f.bigEndian ? p[0] : p[1];
}

// The RLE code of the unit at p: its low-order byte (for two bytes per
// sample the code is a 16-bit unit whose low byte holds flag and count).
std::uint8_t CodeOf(const SgiFile& f, const std::uint8_t* p) {
  if (f.bytesPerSample == 1) return p[0];
  return f.bigEndian ? p[1] : p[0];
}

// The bytes of the file from offset on, at most n of them; empty when the
// offset lies at or past the end.
std::span<const std::uint8_t> Clip(const SgiFile& f, std::uint64_t offset, std::uint64_t n) {
  if (offset >= f.bytes.size()) return {};
  std::uint64_t available = f.bytes.size() - offset;
  return f.bytes.subspan(static_cast<std::size_t>(offset),
                         static_cast<std::size_t>(std::min(n, available)));
}

// Writes row y of channel z to dst[0], dst[3], dst[6], ... (xsize samples).
// The caller has checked that the file holds the row; Clip keeps the read
// inside the bytes all the same.
void ReadVerbatimRow(const SgiFile& f, std::uint64_t y, std::uint64_t z, std::uint8_t* dst) {
  std::uint64_t rowBytes = f.xsize * f.bytesPerSample;
  std::span<const std::uint8_t> row = Clip(f, kDataOffset + rowBytes * (y + z * f.ysize), rowBytes);
  std::uint64_t units = row.size() / f.bytesPerSample;
  for (std::uint64_t x = 0; x < units; ++x) dst[3 * x] = SampleOf(f, &row[x * f.bytesPerSample]);
}

// Decodes row y of channel z into dst (xsize bytes); samples the row does not
// write keep what dst held. Malformed rows are clipped: the length entry is
// cut to the compressed-row buffer's size and to the end of the file, a start
// past the end gives an empty row, and decoding stops at the end of the
// compressed bytes or when xsize samples are written.
void ReadRleRow(const SgiFile& f, std::uint64_t y, std::uint64_t z, std::uint8_t* dst) {
  std::uint64_t entries = f.ysize * f.zsize;
  std::uint64_t i = y + z * f.ysize;
  std::uint64_t start = Read32(&f.bytes[kDataOffset + 4 * i], f.bigEndian);
  std::uint64_t length = Read32(&f.bytes[kDataOffset + 4 * (entries + i)], f.bigEndian);
  std::span<const std::uint8_t> row =
      Clip(f, start, std::min(length, kCompressedRowFactor * f.xsize));
  const std::uint64_t unit = f.bytesPerSample;
  const std::uint64_t units = row.size() / unit;
  std::uint64_t pos = 0;
  std::uint64_t x = 0;
  while (pos < units && x < f.xsize) {
    std::uint8_t code = CodeOf(f, &row[pos * unit]);
    ++pos;
    std::uint64_t count = code & 0x7Fu;
    if (count == 0) break;
    if ((code & 0x80u) != 0) {
      std::uint64_t n = std::min({count, units - pos, f.xsize - x});
      for (std::uint64_t k = 0; k < n; ++k) dst[x + k] = SampleOf(f, &row[(pos + k) * unit]);
      pos += n;
      x += n;
    } else {
      if (pos >= units) break;
      std::uint8_t value = SampleOf(f, &row[pos * unit]);
      ++pos;
      std::uint64_t n = std::min(count, f.xsize - x);
      for (std::uint64_t k = 0; k < n; ++k) dst[x + k] = value;
      x += n;
    }
  }
}

// Parses the header. Returns false after a notice when the file is not one
// this reader takes.
bool ReadHeader(std::span<const std::uint8_t> bytes, SgiFile& f, Notifier& notifier) {
  // A file too short for the six header fields is refused.
  if (bytes.size() < kHeaderBytes) {
    ShowError(notifier, kInvalidFile);
    return false;
  }
  f.bytes = bytes;
  if (bytes[0] == 0x01 && bytes[1] == 0xDA) {
    f.bigEndian = true;
  } else if (bytes[0] == 0xDA && bytes[1] == 0x01) {
    f.bigEndian = false;
  } else {
    ShowError(notifier, kInvalidFile);
    return false;
  }
  std::uint32_t type = Read16(&bytes[2], f.bigEndian);
  f.rle = (type >> 8) == 1;  // storage code 1 is RLE, any other value verbatim
  // Two bytes per sample are decoded by taking the high-order byte of each;
  // any other code is read as one byte per sample.
  f.bytesPerSample = (type & 0xFFu) == 2 ? 2 : 1;
  f.xsize = Read16(&bytes[6], f.bigEndian);
  f.ysize = Read16(&bytes[8], f.bigEndian);
  f.zsize = Read16(&bytes[10], f.bigEndian);
  // An image without pixels or without channels is refused.
  if (f.xsize == 0 || f.ysize == 0 || f.zsize == 0) {
    ShowError(notifier, kInvalidFile);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<RgbImage> LoadRgbImage(const std::string& path, Notifier& notifier) {
  std::unique_ptr<FileBytes> file = FileBytes::Open(path);
  if (!file) {
    ShowError(notifier, "Failed to open image file " + path + ".\n");
    return nullptr;
  }
  return DecodeRgbImage(file->Bytes(), notifier);
}

std::unique_ptr<RgbImage> DecodeRgbImage(std::span<const std::uint8_t> bytes, Notifier& notifier) {
  SgiFile f;
  if (!ReadHeader(bytes, f, notifier)) return nullptr;

  // One or two channels (grey, or grey and alpha) are shown as grey: channel
  // 0 goes to red and is copied to green and blue below. From three channels
  // on, channels 0, 1 and 2 are red, green and blue; any further one is not read.
  const std::uint64_t colourChannels = f.zsize >= 3 ? 3 : 1;

  // A file must hold what it claims before anything is allocated for it, so
  // that a few header bytes cannot cost hundreds of megabytes. A verbatim
  // file must hold every sample we decode (the planes of the channels above);
  // an RLE file must hold both of its tables (start and length, ysize x zsize
  // entries each). Either cut short is refused. The 1 GiB cap below then
  // bounds RLE files, whose rows may legitimately share their bytes.
  const std::uint64_t needed =
      f.rle ? kDataOffset + 8 * f.ysize * f.zsize
            : kDataOffset + f.xsize * f.ysize * colourChannels * f.bytesPerSample;
  if (f.bytes.size() < needed) {
    ShowError(notifier, kInvalidFile);
    return nullptr;
  }
  std::uint64_t sampleBytes = f.xsize * f.ysize * 3;
  if (sampleBytes > kMaxSampleBytes) {
    ShowError(notifier, kOutOfMemory);
    return nullptr;
  }

  // The block starts black (never stale heap bytes).
  std::unique_ptr<RgbImage> image(new (std::nothrow) RgbImage);
  if (image) image->data.reset(new (std::nothrow) std::uint8_t[sampleBytes]());
  if (!image || !image->data) {
    ShowError(notifier, kOutOfMemory);
    return nullptr;
  }
  image->width = static_cast<std::int32_t>(f.xsize);
  image->height = static_cast<std::int32_t>(f.ysize);

  // RLE rows decode into one row buffer per channel, kept from row to row: a
  // row that ends before xsize samples (a zero code, or clipped) leaves the
  // previous row's samples of that channel in place. Before the first row the
  // buffers are black.
  std::unique_ptr<std::uint8_t[]> decoded;
  if (f.rle) {
    decoded.reset(new (std::nothrow) std::uint8_t[colourChannels * f.xsize]());
    if (!decoded) {
      ShowError(notifier, kOutOfMemory);
      return nullptr;
    }
  }
  std::uint8_t* data = image->data.get();
  for (std::uint64_t y = 0; y < f.ysize; ++y) {
    std::uint8_t* row = data + 3 * f.xsize * y;
    for (std::uint64_t z = 0; z < colourChannels; ++z) {
      if (f.rle) {
        std::uint8_t* channel = decoded.get() + z * f.xsize;
        ReadRleRow(f, y, z, channel);
        for (std::uint64_t x = 0; x < f.xsize; ++x) row[3 * x + z] = channel[x];
      } else {
        ReadVerbatimRow(f, y, z, row + z);
      }
    }
  }
  if (colourChannels == 1) {
    for (std::uint64_t p = 0; p < sampleBytes; p += 3) data[p + 1] = data[p + 2] = data[p];
  }
  return image;
}

}  // namespace krovane
