// The objects of a folder in natural order.
#include "platform/object_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace krovane {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Only ASCII A to Z are folded; bytes above 127 keep their value.
unsigned char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

int Sign(int v) {
  return (v > 0) - (v < 0);
}

}  // namespace

int NaturalCompare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Two digit runs: by value, compared as text without leading zeros so
      // that runs of any length work (no integer overflow).
      std::size_t ie = i, je = j;
      while (ie < a.size() && IsDigit(a[ie])) ++ie;
      while (je < b.size() && IsDigit(b[je])) ++je;
      // Leading zeros are skipped, but the last digit is kept, so "000" compares as "0".
      std::size_t is = i, js = j;
      while (is + 1 < ie && a[is] == '0') ++is;
      while (js + 1 < je && b[js] == '0') ++js;
      // A run with fewer significant digits is smaller: "a007" against "a10" compares "7" with
      // "10", and 1 digit against 2 gives -1.
      if (ie - is != je - js) return ie - is < je - js ? -1 : 1;
      if (const int c = a.substr(is, ie - is).compare(b.substr(js, je - js)); c != 0)
        return Sign(c);
      i = ie;
      j = je;
      continue;
    }
    const unsigned char ca = Fold(a[i]), cb = Fold(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // When one name is a prefix of the other (after folding), the longer one sorts after it.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  // Names that are equal up to case and leading zeros are ordered by their raw bytes: "A1" sorts
  // before "a01" because 'A' is below 'a'.
  return Sign(a.compare(b));
}

bool HasObjectExtension(std::string_view fileName) {
  constexpr std::string_view kExtension = ".lwo";
  // Using <= turns down ".lwo" alone, which has nothing before the extension.
  if (fileName.size() <= kExtension.size()) return false;
  const std::string_view tail = fileName.substr(fileName.size() - kExtension.size());
  for (std::size_t k = 0; k < kExtension.size(); ++k)
    if (Fold(tail[k]) != static_cast<unsigned char>(kExtension[k])) return false;
  return true;
}

std::vector<std::string> ObjectFilesInFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // An empty folder means the working directory; if opening it fails, ec is set and the loop below
  // does not run.
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().native();
    if (!HasObjectExtension(name)) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;  // follows links; a broken one is skipped
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  return names;
}

std::string NeighbourObjectFile(const std::string& current, int step) {
  namespace fs = std::filesystem;
  const fs::path path(current);
  const fs::path folder = path.parent_path();
  const std::vector<std::string> names = ObjectFilesInFolder(folder.native());
  if (names.empty()) return {};
  const std::string name = path.filename().native();
  const auto n = static_cast<std::ptrdiff_t>(names.size());
  // The first name that does not sort before the current one; an exact
  // match is the current object itself.
  const auto at = std::lower_bound(names.begin(), names.end(), name, NaturalLess);
  const std::ptrdiff_t index = at - names.begin();
  const bool found = at != names.end() && *at == name;
  std::ptrdiff_t next;
  if (step > 0) {
    next = found ? index + 1 : index;
  } else if (step < 0) {
    // With a step below 0 the result is one before the insertion point, both when the name was
    // found and when it was not.
    next = index - 1;
  } else {
    next = index;
  }
  // Wraps around at either end: with n = 3, -1 becomes 2 and 3 becomes 0.
  next = ((next % n) + n) % n;
  return (folder / names[static_cast<std::size_t>(next)]).native();
}

}  // namespace krovane
