// The view's pixel-format request and the logical palette.
#include "view/palette.h"

#include <gtest/gtest.h>

namespace krovane {
namespace {

// Builds a descriptor that asks for a palette on an OpenGL window, with the given colour depth and
// each channel's bit count and shift; every other field keeps its default.
PixelFormatDescriptor Layout(std::uint8_t colourBits, std::uint8_t r, std::uint8_t rs,
                             std::uint8_t g, std::uint8_t gs, std::uint8_t b, std::uint8_t bs) {
  PixelFormatDescriptor pfd;
  pfd.dwFlags = PFD_NEED_PALETTE | PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW;
  pfd.cColorBits = colourBits;
  pfd.cRedBits = r;
  pfd.cRedShift = rs;
  pfd.cGreenBits = g;
  pfd.cGreenShift = gs;
  pfd.cBlueBits = b;
  pfd.cBlueShift = bs;
  return pfd;
}

// Pins the request field by field; the last check only needs alpha, accumulation, stencil and
// auxiliary buffers all to be zero.
TEST(Palette, RequestIsDoubleBufferedRgbaWithDepth) {
  EXPECT_EQ(kViewPixelFormat.nSize, 40);
  EXPECT_EQ(kViewPixelFormat.nVersion, 1);
  EXPECT_EQ(kViewPixelFormat.dwFlags, 0x25u);
  EXPECT_EQ(kViewPixelFormat.iPixelType, 0);
  EXPECT_EQ(kViewPixelFormat.cColorBits, 24);
  EXPECT_EQ(kViewPixelFormat.cDepthBits, 32);
  EXPECT_EQ(kViewPixelFormat.cAlphaBits + kViewPixelFormat.cAccumBits +
                kViewPixelFormat.cStencilBits + kViewPixelFormat.cAuxBuffers,
            0);
}

TEST(Palette, ComponentRamps) {
  struct Case {
    std::int32_t index;
    std::uint8_t bits, shift, expected;
  };
  // Each case is index, field width, shift and expected level: the field is scaled to 0..255, so 2
  // of 3 gives 170 and 3 of 7 gives 109, while widths of 0, 4 or 8 give 0, and a shift of 40 still
  // yields 255 for -1 but 0 for 1.
  const Case cases[] = {
      {0, 1, 0, 0},      {1, 1, 0, 255},    {2, 1, 1, 255},    {3, 2, 0, 255},   {2, 2, 0, 170},
      {0x07, 3, 0, 255}, {0x03, 3, 0, 109}, {0x38, 3, 3, 255}, {0x40, 2, 6, 85}, {0xFF, 4, 0, 0},
      {0xFF, 8, 0, 0},   {0xFF, 0, 0, 0},   {-1, 3, 0, 255},   {-1, 2, 40, 255}, {1, 1, 40, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaletteComponent(c.index, c.bits, c.shift), c.expected)
        << "index " << c.index << " bits " << int(c.bits) << " shift " << int(c.shift);
  }
}

TEST(Palette, ThreeThreeTwoHasTheStandardColours) {
  // Red in bits 0-2, green in 3-5, blue in 6-7; this layout gets the standard colours written over
  // its ramps, as entry 3 below shows.
  const auto palette = BuildLogicalPalette(Layout(8, 3, 0, 3, 3, 2, 6));
  ASSERT_EQ(palette.size(), 256u);
  EXPECT_EQ(palette[0], (PaletteEntry{0, 0, 0, 0}));
  EXPECT_EQ(palette[255], (PaletteEntry{255, 255, 255, 0}));
  EXPECT_EQ(palette[0x07], (PaletteEntry{255, 0, 0, 0}));
  EXPECT_EQ(palette[3], (PaletteEntry{128, 0, 0, 0}));  // ramp gave (109, 0, 0)
  EXPECT_EQ(palette[91], (PaletteEntry{128, 128, 128, 0}));
  EXPECT_EQ(palette[181], (PaletteEntry{192, 220, 192, 0}));
  EXPECT_EQ(palette[247], (PaletteEntry{255, 251, 240, 0}));
}

TEST(Palette, OtherLayoutsGetRampsOnly) {
  // 2-3-3: index 3 keeps its ramp colour, no standard colour is written.
  const auto palette = BuildLogicalPalette(Layout(8, 2, 0, 3, 2, 3, 5));
  ASSERT_EQ(palette.size(), 256u);
  EXPECT_EQ(palette[3], (PaletteEntry{255, 0, 0, 0}));
  // 91 splits into red 3, green 6 and blue 2, which scale to 255, 219 and 73.
  EXPECT_EQ(palette[91], (PaletteEntry{255, 219, 73, 0}));
  // Four-bit fields give 0 in every entry.
  const auto wide = BuildLogicalPalette(Layout(4, 4, 0, 0, 0, 0, 0));
  ASSERT_EQ(wide.size(), 16u);
  for (const PaletteEntry& e : wide) EXPECT_EQ(e, (PaletteEntry{0, 0, 0, 0}));
}

TEST(Palette, NoneWithoutNeedPaletteOrBeyondEightBits) {
  PixelFormatDescriptor trueColour = Layout(24, 8, 16, 8, 8, 8, 0);
  trueColour.dwFlags &= ~PFD_NEED_PALETTE;
  EXPECT_TRUE(BuildLogicalPalette(trueColour).empty());
  // A request that needs a palette but has 32 colour bits still gets none.
  EXPECT_TRUE(BuildLogicalPalette(Layout(32, 3, 0, 3, 3, 2, 6)).empty());
}

}  // namespace
}  // namespace krovane
