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

// Decodes the SGI image at path. Returns null after a notice captioned
// "Error" when the file cannot be opened, is not an SGI image this reader
// takes, or memory runs out. Safe on untrusted input.
std::unique_ptr<RgbImage> LoadRgbImage(const std::string& path, Notifier& notifier);

// Decodes an SGI image held in memory (the whole file), with the same
// results and notices as LoadRgbImage past the opening of the file. Reads
// nothing outside bytes. Safe on untrusted input.
std::unique_ptr<RgbImage> DecodeRgbImage(std::span<const std::uint8_t> bytes, Notifier& notifier);

}  // namespace krovane
