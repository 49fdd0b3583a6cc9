// PNG files of 8-bit pixels through libpng.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace krovane {

// The channels a written PNG keeps.
enum class PngChannels {
  kRgb,   // alpha left out, as a window shows none
  kRgba,  // alpha kept (straight, not premultiplied): transparent backgrounds
};

// Writes width x height pixels of red, green, blue, alpha bytes (top row
// first) to path as an 8-bit PNG with the given channels. Returns an empty
// string when written, else why not (libpng removes a file it could not
// finish). Needs rgba.size() == width * height * 4.
std::string WritePng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> rgba, PngChannels channels = PngChannels::kRgb);

// Reads the PNG at path into 8-bit RGBA pixels, top row first. Returns an
// empty string when read, else why not. Safe on untrusted files.
std::string ReadPng(const std::string& path, int& width, int& height,
                    std::vector<std::uint8_t>& rgba);

}  // namespace krovane
