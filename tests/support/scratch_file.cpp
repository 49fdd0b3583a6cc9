// Temporary files for the tests.
#include "tests/support/scratch_file.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace krovane::test {

ScratchFile::ScratchFile(const std::vector<std::uint8_t>& bytes, const std::string& suffix) {
  // The counter is shared by all objects in the process and is atomic, so each object gets its own
  // index. Together with the process id this gives distinct names: the third object gets index 2.
  static std::atomic<int> counter{0};
  path_ = (std::filesystem::temp_directory_path() /
           ("krovane-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + suffix))
              .string();
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // The stream's state reflects both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + path_);
}

ScratchFile::~ScratchFile() {
  // The result is not checked, so a file that is already gone does not make the destructor fail.
  std::remove(path_.c_str());
}

}  // namespace krovane::test
