// Byte stream over memory, and files mapped into memory.
#include "platform/byte_stream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace krovane {

std::size_t ByteStream::Read(void* dst, std::size_t n) {
  std::size_t available = pos_ < bytes_.size() ? bytes_.size() - pos_ : 0;
  std::size_t count = std::min(n, available);
  if (count > 0) std::memcpy(dst, bytes_.data() + pos_, count);
  pos_ += count;
  if (count < n) eof_ = true;
  return count;
}

std::unique_ptr<FileBytes> FileBytes::Open(const std::string& path) {
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  // Only regular files are read: a directory says so; a pipe or a device
  // (which may never end) is refused as an invalid argument.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  // The descriptor is closed however this ends: running out of memory below
  // throws std::bad_alloc to the caller.
  const struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  std::unique_ptr<FileBytes> file(new FileBytes());
  auto size = static_cast<std::size_t>(st.st_size);
  if (size > 0) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      file->mapping_ = map;
      file->data_ = static_cast<const std::uint8_t*>(map);
      file->size_ = size;
    } else {
      // Fall back to reading the file; a file that shrinks meanwhile just
      // gives fewer bytes.
      file->copy_.resize(size);
      std::size_t got = 0;
      while (got < size) {
        ssize_t r = ::read(fd, file->copy_.data() + got, size - got);
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
      }
      file->copy_.resize(got);
      file->data_ = file->copy_.data();
      file->size_ = got;
    }
  }
  return file;
}

FileBytes::~FileBytes() {
  if (mapping_ != nullptr) ::munmap(mapping_, size_);
}

}  // namespace krovane
