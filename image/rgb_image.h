// The SGI image reader.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/notice.h"

namespace krovane {

// A decoded image: width x height pixels of red, green, blue bytes, rows
// without gaps, the first row stored in the file first.
struct RgbImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::unique_ptr<std::uint8_t[]> data;
};

inline constexpr char kImageErrorCaption[] = "Error";

// Decodes the SGI image at path (either byte order, verbatim or RLE).
// Channels 0, 1, 2 become red, green, blue; an image of one or two channels
// becomes grey; of two-byte samples the high byte is kept. A file must hold
// what it claims: a verbatim file shorter than its header plus the samples
// decoded from it, or an RLE file shorter than its header plus its two
// tables, is refused as "Invalid rgb file.", before any allocation. Damaged
// RLE rows are clipped: a row that ends early keeps the previous row's
// samples of its channel (black in the first row).
// Returns null after a notice captioned "Error" when the file cannot be
// opened ("Failed to open image file %s.\n"), is not an SGI image this reader
// takes ("Invalid rgb file.") or is too large to hold ("Out of memory.").
// Safe on untrusted input.
std::unique_ptr<RgbImage> LoadRgbImage(const std::string& path, Notifier& notifier);

// Decodes an SGI image held in memory (the whole file), with the same
// results and notices as LoadRgbImage past the opening of the file. Reads
// nothing outside bytes. Safe on untrusted input.
std::unique_ptr<RgbImage> DecodeRgbImage(std::span<const std::uint8_t> bytes, Notifier& notifier);

}  // namespace krovane
