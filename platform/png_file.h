// PNG files of 8-bit pixels through libpng.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace krovane {

// Writes width x height pixels of red, green, blue, alpha bytes (top row
// first) to path as an 8-bit RGB PNG; alpha is left out, as a window shows
// none. Returns an empty string when written, else why not. Needs
// rgba.size() == width * height * 4.
std::string WritePng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> rgba);

// Reads the PNG at path into 8-bit RGBA pixels, top row first. Returns an
// empty string when read, else why not. Safe on untrusted files.
std::string ReadPng(const std::string& path, int& width, int& height,
                    std::vector<std::uint8_t>& rgba);

}  // namespace krovane
