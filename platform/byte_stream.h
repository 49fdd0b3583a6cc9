// A read-only byte stream over a file or over bytes in memory, with the
// end-of-file behaviour of a C stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace krovane {

// Reads from a span of bytes that the caller keeps alive. Like a C stream:
// a read that runs into the end sets the end-of-file indicator; Seek and
// Rewind clear it. Positions past the end are allowed (reads there hit the
// end at once). Safe on any input: nothing is read outside the span.
class ByteStream {
 public:
  static constexpr int kEnd = -1;

  ByteStream() = default;
  explicit ByteStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Reads up to n bytes into dst; returns the number read. Sets end-of-file
  // when fewer than n were available.
  std::size_t Read(void* dst, std::size_t n);
  // Returns the next byte (0..255), or kEnd after setting end-of-file.
  int GetByte() {
    if (pos_ < bytes_.size()) return bytes_[pos_++];
    eof_ = true;
    return kEnd;
  }
  std::uint64_t Tell() const { return pos_; }
  void Seek(std::uint64_t pos) {
    pos_ = pos;
    eof_ = false;
  }
  void Rewind() { Seek(0); }
  bool Eof() const { return eof_; }
  std::uint64_t Size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t pos_ = 0;
  bool eof_ = false;
};

// A whole file mapped (or, for files that cannot be mapped, read) into
// memory. Open returns null when the file cannot be opened or is not a
// regular file; errno tells why. Throws std::bad_alloc when memory runs out
// (the file is closed).
class FileBytes {
 public:
  static std::unique_ptr<FileBytes> Open(const std::string& path);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }
  ByteStream Stream() const { return ByteStream(Bytes()); }

 private:
  FileBytes() = default;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  std::vector<std::uint8_t> copy_;
};

}  // namespace krovane
