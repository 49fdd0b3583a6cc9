// The objects of a folder in natural order, for walking from one object to
// the next or previous one beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace krovane {

// Natural order of file names: runs of digits compare by their value
// ("file2" before "file10"; leading zeros do not count), other characters
// one by one with ASCII letters folded to lower case, bytes above 127 by
// value. Names that only differ in case or leading zeros fall back to a
// plain byte comparison, so the order is total and the same on every run.
// Returns <0, 0 or >0; 0 only for equal strings. Safe on any bytes.
int NaturalCompare(std::string_view a, std::string_view b);
inline bool NaturalLess(std::string_view a, std::string_view b) {
  return NaturalCompare(a, b) < 0;
}

// True when the name ends in ".lwo" in any case and has something before it.
bool HasObjectExtension(std::string_view fileName);

// The file names (not paths) in folder that HasObjectExtension and that are
// regular files or links to one, in natural order. A folder that cannot be
// read gives what was listed before the failure (often nothing); nothing
// throws.
std::vector<std::string> ObjectFilesInFolder(const std::string& folder);

// The object after (step > 0) or before (step < 0) the file at `current` in
// its folder, wrapping around at either end (step 0: the file itself when it
// is an object there, else the next one); the path is the
// folder of `current` joined with the name. When `current` is not among the
// folder's objects (renamed, removed, or not an object), the walk starts
// from where its name would stand. Empty when the folder holds no object.
// `current` without a folder means the working directory.
std::string NeighbourObjectFile(const std::string& current, int step);

}  // namespace krovane
