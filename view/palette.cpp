// Palette ramps and the standard colours of the 3-3-2 layout.
#include "view/palette.h"

namespace krovane {

namespace {

constexpr std::uint8_t kRamp1[2] = {0, 255};
constexpr std::uint8_t kRamp2[4] = {0, 85, 170, 255};
constexpr std::uint8_t kRamp3[8] = {0, 36, 73, 109, 146, 182, 219, 255};

struct StandardColour {
  int index;
  PaletteEntry colour;
};

// Written over the ramps in this order.
constexpr StandardColour kStandardColours[12] = {
    {3, {128, 0, 0, 0}},       {24, {0, 128, 0, 0}},      {27, {128, 128, 0, 0}},
    {64, {0, 0, 128, 0}},      {67, {128, 0, 128, 0}},    {88, {0, 128, 128, 0}},
    {173, {192, 192, 192, 0}}, {181, {192, 220, 192, 0}}, {236, {166, 202, 240, 0}},
    {247, {255, 251, 240, 0}}, {164, {160, 160, 164, 0}}, {91, {128, 128, 128, 0}},
};

// Palettes exist only for displays of at most 8 bits; a larger count would
// ask for an absurd table.
constexpr int kMaxPaletteBits = 8;

}  // namespace

std::uint8_t PaletteComponent(std::int32_t index, std::uint8_t bits, std::uint8_t shift) {
  // Arithmetic shift of the signed index; shifts of 31 and more leave the sign.
  std::int32_t value = shift >= 31 ? (index < 0 ? -1 : 0) : index >> shift;
  switch (bits) {
    case 1:
      return kRamp1[value & 1];
    case 2:
      return kRamp2[value & 3];
    case 3:
      return kRamp3[value & 7];
    default:
      return 0;
  }
}

std::vector<PaletteEntry> BuildLogicalPalette(const PixelFormatDescriptor& format) {
  std::vector<PaletteEntry> palette;
  if ((format.dwFlags & PFD_NEED_PALETTE) == 0 || format.cColorBits > kMaxPaletteBits) {
    return palette;
  }
  const int count = 1 << format.cColorBits;
  palette.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    palette[i] = {PaletteComponent(i, format.cRedBits, format.cRedShift),
                  PaletteComponent(i, format.cGreenBits, format.cGreenShift),
                  PaletteComponent(i, format.cBlueBits, format.cBlueShift), 0};
  }
  const bool is332 = format.cColorBits == 8 && format.cRedBits == 3 && format.cRedShift == 0 &&
                     format.cGreenBits == 3 && format.cGreenShift == 3 && format.cBlueBits == 2 &&
                     format.cBlueShift == 6;
  if (is332) {
    for (const StandardColour& standard : kStandardColours)
      palette[standard.index] = standard.colour;
  }
  return palette;
}

}  // namespace krovane
