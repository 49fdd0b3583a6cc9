// The arguments of `krovane --thumbnail SIZE INPUT OUTPUT`, the form file
// managers run (share/thumbnailers/krovane.thumbnailer: %s %i %o).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace krovane {

// The largest SIZE taken; file managers ask for 128 to 1024.
inline constexpr int kMaxThumbnailSize = 4096;

struct ThumbnailArguments {
  int size = 0;        // pixels on each side of the square picture
  std::string input;   // the object file
  std::string output;  // the PNG to write
};

struct ThumbnailParse {
  std::optional<ThumbnailArguments> arguments;  // set when the arguments are good
  std::string problem;                          // otherwise what is wrong
};

// Parses the arguments after "--thumbnail": exactly SIZE, INPUT and OUTPUT,
// in that order. SIZE is a whole decimal number from 1 to kMaxThumbnailSize;
// INPUT and OUTPUT are paths taken as they stand (they may start with '-',
// as a file manager never sends options here), but not empty.
ThumbnailParse ParseThumbnailArguments(const std::vector<std::string>& arguments);

}  // namespace krovane
