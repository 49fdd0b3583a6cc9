// Paths the tests use: the project's test data, the shared corpus, and the
// build and source trees.
#pragma once

#include <string>

namespace krovane::test {

// Files the project owns, with their sources and licences:
// tests/data/<relative> (lwo/, lwo2/, lwo3/, sgi/, sgi-bad/).
inline std::string DataPath(const std::string& relative) {
  return std::string(KROVANE_SOURCE_DIR) + "/tests/data/" + relative;
}
// The shared corpus beside the checkout (../shared/corpus/<relative>), only
// for files whose licence keeps them out of tests/data. It is absent from a
// fresh clone: a test that reads it skips itself when the file is missing.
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
