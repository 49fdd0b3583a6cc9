// A file with given bytes in the temporary directory, removed when the
// object goes away.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace krovane::test {

class ScratchFile {
 public:
  // Writes bytes to a new file whose name ends in suffix.
  explicit ScratchFile(const std::vector<std::uint8_t>& bytes, const std::string& suffix = "");
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace krovane::test
