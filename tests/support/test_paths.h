// Paths the tests use: the shared corpus and the build and source trees.
#pragma once

#include <string>

namespace krovane::test {

inline std::string CorpusPath(const std::string& relative) {
  return std::string(KROVANE_CORPUS_DIR) + "/" + relative;
}
inline std::string SourcePath(const std::string& relative) {
  return std::string(KROVANE_SOURCE_DIR) + "/" + relative;
}
inline std::string BinaryPath(const std::string& relative) {
  return std::string(KROVANE_BINARY_DIR) + "/" + relative;
}

}  // namespace krovane::test
