// The SGI image reader on small files written by the tests.
#include "image/rgb_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch_file.h"
#include "tests/support/sgi_builder.h"

namespace krovane {
namespace {

using test::BuildRleSgi;
using test::BuildSgi;
using test::Put32;
using test::RleLengthEntry;
using test::RleStartEntry;
using test::ScratchFile;
using test::SgiLayout;
using test::SgiPicture;
using Bytes = std::vector<std::uint8_t>;

struct Loaded {
  std::unique_ptr<RgbImage> image;
  std::vector<Notice> notices;

  // The samples as a vector, empty without an image.
  Bytes Samples() const {
    if (!image) return {};
    const std::uint8_t* p = image->data.get();
    return Bytes(p, p + std::size_t{3} * static_cast<std::size_t>(image->width) *
                            static_cast<std::size_t>(image->height));
  }
};

// Writes bytes to a file and loads it as the program does.
Loaded Load(const Bytes& bytes) {
  ScratchFile file(bytes, ".rgb");
  RecordingNotifier notifier;
  Loaded out;
  out.image = LoadRgbImage(file.Path(), notifier);
  out.notices = notifier.notices;
  return out;
}

// The packed RGB the reader must produce from a picture (channel 0 as grey
// below three channels), taking the high byte of 16-bit samples when wide is set.
Bytes ExpectedRgb(const SgiPicture& picture, bool wide = false) {
  Bytes out;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      for (int z = 0; z < 3; ++z) {
        std::uint16_t v = picture.At(x, y, picture.zsize >= 3 ? z : 0);
        out.push_back(static_cast<std::uint8_t>(wide ? v >> 8 : v));
      }
    }
  }
  return out;
}

// A 6 x 4 picture whose first stored row is pure red, with runs and
// single values mixed so that RLE uses both kinds of code.
SgiPicture TestPicture(std::uint16_t channels, bool wide = false) {
  SgiPicture p(6, 4, channels);
  for (int z = 0; z < channels; ++z) {
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        int v = y == 0 ? (z == 0 ? 255 : 0) : (x < 3 ? 40 * z + y : 7 * x + 31 * y + 50 * z);
        if (z == 3) v = 200 - x;  // alpha
        // 16-bit samples get a low byte that must be dropped.
        p.At(x, y, z) = static_cast<std::uint16_t>(wide ? (v << 8) | (0xA5 ^ x) : v);
      }
    }
  }
  return p;
}

TEST(RgbImage, TwoByOneVerbatimExample) {
  SgiPicture p(2, 1, 3);
  p.samples = {10, 20, 30, 40, 50, 60};
  Bytes file = BuildSgi(p);
  ASSERT_EQ(file.size(), 518u);
  EXPECT_EQ(Bytes(file.begin() + 512, file.end()), (Bytes{10, 20, 30, 40, 50, 60}));

  Loaded r = Load(file);
  ASSERT_TRUE(r.image);
  EXPECT_TRUE(r.notices.empty());
  EXPECT_EQ(r.image->width, 2);
  EXPECT_EQ(r.image->height, 1);
  EXPECT_EQ(r.Samples(), (Bytes{10, 30, 50, 20, 40, 60}));
}

// Every storage the reader takes, in both byte orders, gives the same image,
// row 0 being the first row stored (here pure red). Storage codes other than
// 1 are verbatim; two bytes per sample give their high byte; a fourth
// (alpha) channel is never read.
TEST(RgbImage, EveryStorageAndByteOrderDecodesAlike) {
  struct Case {
    const char* name;
    SgiLayout layout;
    std::uint16_t channels;
  };
  const Case cases[] = {
      {"big verbatim", {true, 0, 1}, 3},
      {"little verbatim", {false, 0, 1}, 3},
      {"big rle", {true, 1, 1}, 3},
      {"little rle", {false, 1, 1}, 3},
      {"storage 2", {true, 2, 1}, 3},
      {"storage 2 little", {false, 2, 1}, 3},
      {"storage 0x80", {true, 0x80, 1}, 3},
      {"bpc 0", {true, 0, 0}, 3},
      {"16-bit big verbatim", {true, 0, 2}, 3},
      {"16-bit little verbatim", {false, 0, 2}, 3},
      {"16-bit big rle", {true, 1, 2}, 3},
      {"16-bit little rle", {false, 1, 2}, 3},
      {"rgba verbatim", {true, 0, 1}, 4},
      {"rgba rle little", {false, 1, 1}, 4},
      {"rgba 16-bit rle", {true, 1, 2}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool wide = c.layout.bytesPerSample == 2;
    SgiPicture p = TestPicture(c.channels, wide);
    Loaded r = Load(BuildSgi(p, c.layout));
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.notices.empty());
    EXPECT_EQ(r.image->width, 6);
    EXPECT_EQ(r.image->height, 4);
    Bytes samples = r.Samples();
    EXPECT_EQ(samples, ExpectedRgb(p, wide));
    EXPECT_EQ(Bytes(samples.begin(), samples.begin() + 6), (Bytes{255, 0, 0, 255, 0, 0}));
  }
}

// One channel (grey) and two channels (grey and alpha) are shown as grey:
// channel 0 repeated for red, green and blue.
TEST(RgbImage, OneAndTwoChannelsAreGrey) {
  for (std::uint16_t channels : {std::uint16_t{1}, std::uint16_t{2}}) {
    for (std::uint8_t storage : {std::uint8_t{0}, std::uint8_t{1}}) {
      SCOPED_TRACE(testing::Message() << channels << " channels, storage " << int{storage});
      SgiPicture p = TestPicture(channels);
      Loaded r = Load(BuildSgi(p, {true, storage, 1}));
      ASSERT_TRUE(r.image);
      EXPECT_TRUE(r.notices.empty());
      Bytes expected;
      for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
          expected.insert(expected.end(), 3, static_cast<std::uint8_t>(p.At(x, y, 0)));
        }
      }
      EXPECT_EQ(r.Samples(), expected);
    }
  }
}

// The run-length codes: a copy code, a repeat code, the zero code that ends
// a row, and a row of only a zero code, which writes nothing: its channel
// keeps the previous row's samples, and in the first row stays black.
TEST(RgbImage, RleCodes) {
  const Bytes example = {0x83, 10, 20, 30, 0x02, 40, 0x00};
  const Bytes full = {0x85, 1, 2, 3, 4, 5, 0x00};
  const Bytes zero = {0x00};
  // 5 x 2, three channels: rows are indexed y + z * 2.
  Loaded r = Load(BuildRleSgi(5, 2, 3, {example, zero, full, full, zero, zero}));
  ASSERT_TRUE(r.image);
  EXPECT_TRUE(r.notices.empty());
  EXPECT_EQ(r.Samples(), (Bytes{10, 1, 0, 20, 2, 0, 30, 3, 0, 40, 4, 0, 40, 5, 0,  //
                                10, 1, 0, 20, 2, 0, 30, 3, 0, 40, 4, 0, 40, 5, 0}));
}

// Malformed RLE rows are clipped: decoding stops at the end of the bytes
// there are or when the row is full; what is not written stays black; nothing
// is read or written outside a buffer.
TEST(RgbImage, MalformedRleRowsAreClipped) {
  struct Case {
    const char* name;
    Bytes row;                 // the compressed bytes of channel 0's only row
    std::int64_t start = -1;   // table entries replacing the true ones
    std::int64_t length = -1;  // (-1: keep)
    Bytes red;                 // expected red samples of the 4-pixel row
  };
  const Case cases[] = {
      {"no zero code", {0x82, 1, 2}, -1, -1, {1, 2, 0, 0}},
      {"copy past the row", {0x86, 1, 2, 3, 4, 5, 6, 0}, -1, -1, {1, 2, 3, 4}},
      {"repeat past the row", {0x7F, 9, 0}, -1, -1, {9, 9, 9, 9}},
      {"copy past the bytes", {0x01, 7, 0x85, 1, 2}, -1, -1, {7, 1, 2, 0}},
      {"repeat without its value", {0x81, 5, 0x03}, -1, -1, {5, 0, 0, 0}},
      {"length past the end of file", {0x84, 1, 2, 3, 4}, -1, 1000, {1, 2, 3, 4}},
      {"length largest", {0x84, 1, 2, 3, 4}, -1, 0xFFFFFFFF, {1, 2, 3, 4}},
      {"length beyond the buffer", {0x84, 1, 2, 3, 4}, -1, 256 * 4 + 1, {1, 2, 3, 4}},
      {"length cut short", {0x84, 1, 2, 3, 4, 0}, -1, 3, {1, 2, 0, 0}},
      {"length zero", {0x84, 1, 2, 3, 4, 0}, -1, 0, {0, 0, 0, 0}},
      {"start past the end", {0x84, 1, 2, 3, 4, 0}, 5000, -1, {0, 0, 0, 0}},
      {"start and length largest", {0x84, 1, 2, 3, 4}, 0xFFFFFFFF, 0xFFFFFFFF, {0, 0, 0, 0}},
      {"start inside the header", {0x84, 1, 2, 3, 4}, 0, 2, {0xDA, 0, 0, 0}},  // 0x01 0xDA
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = BuildRleSgi(4, 1, 3, {c.row, {0x00}, {0x00}});
    if (c.start >= 0) Put32(file, RleStartEntry(0), static_cast<std::uint32_t>(c.start));
    if (c.length >= 0) Put32(file, RleLengthEntry(0, 1, 3), static_cast<std::uint32_t>(c.length));
    Loaded r = Load(file);
    ASSERT_TRUE(r.image);
    EXPECT_TRUE(r.notices.empty());
    Bytes samples = r.Samples();
    ASSERT_EQ(samples.size(), 12u);
    Bytes red;
    for (std::size_t x = 0; x < 4; ++x) {
      red.push_back(samples[3 * x]);
      EXPECT_EQ(samples[3 * x + 1], 0);
      EXPECT_EQ(samples[3 * x + 2], 0);
    }
    EXPECT_EQ(red, c.red);
  }
}

TEST(RgbImage, MissingFileNamesThePathAsPassed) {
  const std::string path = "/nonexistent dir/./ref.rgb";
  RecordingNotifier notifier;
  EXPECT_EQ(LoadRgbImage(path, notifier), nullptr);
  ASSERT_EQ(notifier.notices.size(), 1u);
  EXPECT_EQ(notifier.notices[0].caption, "Error");
  EXPECT_EQ(notifier.notices[0].text, "Failed to open image file /nonexistent dir/./ref.rgb.\n");

  notifier.notices.clear();
  EXPECT_EQ(LoadRgbImage("/tmp", notifier), nullptr);  // a directory is no file
  ASSERT_EQ(notifier.notices.size(), 1u);
  EXPECT_EQ(notifier.notices[0].text, "Failed to open image file /tmp.\n");
}

// A big-endian header of the given storage and size, padded with zeros to
// fileSize bytes (at least the 12 bytes of header fields).
Bytes Header(std::uint8_t storage, std::uint16_t w, std::uint16_t h, std::uint16_t z,
             std::size_t fileSize = 12) {
  Bytes b(std::max<std::size_t>(fileSize, 12), 0);
  const std::uint16_t fields[] = {0x01DA, static_cast<std::uint16_t>(storage << 8 | 1), 3, w, h, z};
  for (std::size_t i = 0; i < 6; ++i) {
    b[2 * i] = static_cast<std::uint8_t>(fields[i] >> 8);
    b[2 * i + 1] = static_cast<std::uint8_t>(fields[i]);
  }
  return b;
}

TEST(RgbImage, RefusedFiles) {
  const Bytes good = BuildSgi(TestPicture(3), {true, 1, 1});
  auto with = [&](std::size_t offset, std::initializer_list<std::uint8_t> patch) {
    Bytes b = good;
    std::copy(patch.begin(), patch.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
    return b;
  };
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, "Invalid rgb file."},
      {"ppm",
       {'P', '6', '\n', '6', ' ', '4', '\n', '2', '5', '5', '\n', 0, 0, 0},
       "Invalid rgb file."},
      {"bmp", with(0, {'B', 'M'}), "Invalid rgb file."},
      {"magic 0x01DB", with(0, {0x01, 0xDB}), "Invalid rgb file."},
      {"header shorter than 12 bytes", Bytes(good.begin(), good.begin() + 11), "Invalid rgb file."},
      {"zero width", with(6, {0, 0}), "Invalid rgb file."},
      {"zero height", with(8, {0, 0}), "Invalid rgb file."},
      {"zero channels", with(10, {0, 0}), "Invalid rgb file."},
      {"rle tables cut short", Bytes(good.begin(), good.begin() + 512 + 8 * 12 - 1),
       "Invalid rgb file."},
      {"rle tables larger than the file", with(10, {0x10, 0}), "Invalid rgb file."},
      // Headers that claim far more samples than the file holds are refused
      // before anything is allocated for them.
      {"verbatim 16384 x 16384 x 3, header only", Header(0, 16384, 16384, 3), "Invalid rgb file."},
      {"verbatim 16384 x 16384 x 3, 512 bytes", Header(0, 16384, 16384, 3, 512),
       "Invalid rgb file."},
      {"verbatim 65535 x 3584 grey, header only", Header(0, 65535, 3584, 1), "Invalid rgb file."},
      {"verbatim 65535 x 65535 x 3, header only", Header(0, 65535, 65535, 3), "Invalid rgb file."},
      {"rle 65535 x 3584 grey, header only", Header(1, 65535, 3584, 1), "Invalid rgb file."},
      {"rle 16384 x 16384 x 3, header only", Header(1, 16384, 16384, 3), "Invalid rgb file."},
      // RLE rows may share their bytes, so a file holding only its tables
      // can describe 65535 x 65535 pixels (12.9 GB): the size cap refuses it.
      {"rle 65535 x 65535 grey with its tables", Header(1, 65535, 65535, 1, 512 + 8 * 65535),
       "Out of memory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded r = Load(c.file);
    EXPECT_EQ(r.image, nullptr);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].caption, "Error");
    EXPECT_EQ(r.notices[0].text, c.message);
  }
}

// Every prefix of a file, each in a heap block of exactly its size so that
// the sanitizers see any read past it, ends cleanly. A verbatim file is
// refused until it holds every sample that is decoded (the planes of
// channels 0 to 2, or of channel 0 for grey; never the alpha plane) and
// decodes exactly from then on. An RLE file is refused while its header or
// tables are incomplete, a (partly black) picture after that.
TEST(RgbImage, EveryPrefixOfAFileEndsCleanly) {
  struct Case {
    SgiLayout layout;
    std::uint16_t channels;
    std::size_t needed;  // the shortest prefix that is decoded
  };
  const std::size_t plane = 6 * 4;  // TestPicture's samples per channel
  const Case cases[] = {
      {{true, 0, 1}, 4, 512 + 3 * plane},  {{false, 0, 2}, 4, 512 + 3 * plane * 2},
      {{true, 0, 1}, 2, 512 + plane},      {{true, 1, 1}, 4, 512 + 8 * 4 * 4},
      {{false, 1, 2}, 4, 512 + 8 * 4 * 4},
  };
  for (const Case& c : cases) {
    const bool wide = c.layout.bytesPerSample == 2;
    const bool rle = c.layout.storage == 1;
    SCOPED_TRACE(testing::Message()
                 << (rle ? "rle" : "verbatim") << ", bytes per sample "
                 << int{c.layout.bytesPerSample} << ", " << c.channels << " channels");
    SgiPicture p = TestPicture(c.channels, wide);
    const Bytes file = BuildSgi(p, c.layout);
    const Bytes expected = ExpectedRgb(p, wide);
    for (std::size_t n = 0; n <= file.size(); ++n) {
      auto prefix = std::make_unique<std::uint8_t[]>(n);
      std::copy(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n), prefix.get());
      RecordingNotifier notifier;
      std::unique_ptr<RgbImage> image = DecodeRgbImage({prefix.get(), n}, notifier);
      if (n < c.needed) {
        ASSERT_EQ(image, nullptr) << n;
        ASSERT_EQ(notifier.notices.size(), 1u) << n;
        ASSERT_EQ(notifier.notices[0].text, "Invalid rgb file.") << n;
        continue;
      }
      ASSERT_TRUE(image) << n;
      ASSERT_TRUE(notifier.notices.empty()) << n;
      ASSERT_EQ(image->width, 6);
      ASSERT_EQ(image->height, 4);
      if (!rle || n == file.size()) {
        Bytes samples(image->data.get(), image->data.get() + 72);
        ASSERT_EQ(samples, expected) << n;
      }
    }
  }
}

}  // namespace
}  // namespace krovane
