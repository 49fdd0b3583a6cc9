// The byte stream's end-of-file behaviour, which the readers rely on.
#include "platform/byte_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

TEST(FileBytes, RefusesWhatIsNotARegularFileWithItsReason) {
  const struct {
    const char* path;
    int error;
  } cases[] = {{"/nonexistent/file.lwo", ENOENT}, {"/tmp", EISDIR}, {"/dev/zero", EINVAL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    errno = 0;
    EXPECT_EQ(FileBytes::Open(c.path), nullptr);
    EXPECT_EQ(errno, c.error);
  }
  // A named pipe with no writer is refused at once, not waited on.
  const std::string fifo = testing::TempDir() + "krovane_fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(FileBytes::Open(fifo), nullptr);
  EXPECT_EQ(errno, EINVAL);
  ::unlink(fifo.c_str());
}

}  // namespace
}  // namespace krovane
