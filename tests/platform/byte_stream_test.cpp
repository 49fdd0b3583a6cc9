// The byte stream's end-of-file behaviour, which the readers rely on.
#include "platform/byte_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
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

// Only regular files are taken, each refusal with its reason; a FIFO with no
// writer is refused at once instead of blocking the open.
TEST(FileBytes, RefusesMissingFilesDirectoriesAndSpecialFiles) {
  EXPECT_EQ(FileBytes::Open("/nonexistent/file.lwo"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(FileBytes::Open("/tmp"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(FileBytes::Open("/dev/null"), nullptr);
  EXPECT_EQ(errno, ENOTSUP);
  char dir[] = "/tmp/krovane_fifo_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/object.lwo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FileBytes::Open(fifo), nullptr);
  EXPECT_EQ(errno, ENOTSUP);
  unlink(fifo.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace krovane
