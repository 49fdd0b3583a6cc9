// The view's pixel-format request and the logical palette for palette-based
// displays, as pure functions of the pixel-format layout.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/view_window.h"

namespace krovane {

// The format the view asks for: a double-buffered RGBA window drawable with
// 24 colour bits and a 32-bit depth buffer (a port takes at least 24).
inline constexpr PixelFormatDescriptor kViewPixelFormat = [] {
  PixelFormatDescriptor pfd;
  pfd.nSize = 40;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;  // 0x25
  pfd.iPixelType = 0;                                                        // RGBA
  pfd.cColorBits = 24;
  pfd.cDepthBits = 32;
  return pfd;
}();

struct PaletteEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t flags = 0;
  bool operator==(const PaletteEntry&) const = default;
};

// The colour component of palette index for a field of the given width and
// shift: the 1-, 2- or 3-bit ramp at the field's value, 0 for other widths.
std::uint8_t PaletteComponent(std::int32_t index, std::uint8_t bits, std::uint8_t shift);

// The logical palette for a drawable of the given format: empty when the
// format needs no palette (no PFD_NEED_PALETTE) or has more than 8 colour
// bits; otherwise 2^cColorBits ramp entries, with the twelve standard system
// colours written over them for the 3-3-2 layout.
std::vector<PaletteEntry> BuildLogicalPalette(const PixelFormatDescriptor& format);

}  // namespace krovane
