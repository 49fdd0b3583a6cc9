// The byte stream's end-of-file behaviour, which the readers rely on.
#include "platform/byte_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace krovane {
namespace {

TEST(ByteStream, EndOfFileIsSetByAShortReadAndClearedBySeek) {
  std::vector<std::uint8_t> bytes = {1, 2, 3};
  ByteStream s(bytes);
  std::uint8_t buf[4] = {};
  EXPECT_EQ(s.Read(buf, 2), 2u);
  EXPECT_FALSE(s.Eof());
  EXPECT_EQ(s.GetByte(), 3);
  EXPECT_FALSE(s.Eof());  // reading the last byte does not set it
  EXPECT_EQ(s.GetByte(), ByteStream::kEnd);
  EXPECT_TRUE(s.Eof());
  s.Seek(1);
  EXPECT_FALSE(s.Eof());
  EXPECT_EQ(s.Read(buf, 4), 2u);
  EXPECT_TRUE(s.Eof());
  s.Rewind();
  EXPECT_FALSE(s.Eof());
  EXPECT_EQ(s.Tell(), 0u);
  s.Seek(100);  // past the end: reads there fail at once
  EXPECT_EQ(s.Read(buf, 1), 0u);
  EXPECT_TRUE(s.Eof());
}

TEST(FileBytes, RefusesMissingFilesAndDirectories) {
  EXPECT_EQ(FileBytes::Open("/nonexistent/file.lwo"), nullptr);
  EXPECT_EQ(FileBytes::Open("/tmp"), nullptr);
}

}  // namespace
}  // namespace krovane
