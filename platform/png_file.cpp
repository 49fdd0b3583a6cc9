// PNG reading and writing with libpng's simplified interface.
#include "platform/png_file.h"

#include <png.h>

#include <cstring>

namespace krovane {

std::string WritePng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> rgba, PngChannels channels) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return "no picture to write";
  }
  std::vector<std::uint8_t> rgb;
  const void* pixels = rgba.data();
  if (channels == PngChannels::kRgb) {
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
      std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    }
    pixels = rgb.data();
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = channels == PngChannels::kRgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  // Fast compression: a frame is written once and read rarely; the default
  // level costs several times the time for a few percent of size.
  image.flags = PNG_IMAGE_FLAG_FAST;
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr) == 0) {
    std::string reason = image.message;
    png_image_free(&image);
    return reason.empty() ? "cannot write the file" : reason;
  }
  return {};
}

std::string ReadPng(const std::string& path, int& width, int& height,
                    std::vector<std::uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    std::string reason = image.message;
    png_image_free(&image);
    return reason;
  }
  // Refuse pictures too large to be a frame of ours rather than allocate
  // whatever the header asks for.
  constexpr png_uint_32 kMaxSide = 1 << 14;
  if (image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return "picture too large";
  }
  image.format = PNG_FORMAT_RGBA;
  rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
    std::string reason = image.message;
    png_image_free(&image);
    return reason;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return {};
}

}  // namespace krovane
