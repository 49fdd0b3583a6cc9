// Parsing of the --thumbnail form's arguments.
#include "platform/thumbnail_arguments.h"

#include <charconv>

namespace krovane {

ThumbnailParse ParseThumbnailArguments(const std::vector<std::string>& arguments) {
  ThumbnailParse parse;
  if (arguments.size() != 3) {
    parse.problem = "--thumbnail takes SIZE INPUT OUTPUT";
    return parse;
  }
  const std::string& text = arguments[0];
  int size = 0;
  const char* end = text.data() + text.size();
  // from_chars reads an optional '-' and stops at the first non-digit, so stop != end rejects
  // trailing text. "0128" passes as 128, while "-5", "+5", "128px" and "99999999999" (out of
  // range) fail.
  const auto [stop, error] = std::from_chars(text.data(), end, size);
  // text.empty() is tested first, so text[0] is never read on an empty string.
  if (text.empty() || text[0] == '-' || text[0] == '+' || error != std::errc() || stop != end ||
      size < 1 || size > kMaxThumbnailSize) {
    parse.problem = "--thumbnail SIZE is a number of pixels, 1 to 4096";
    return parse;
  }
  if (arguments[1].empty() || arguments[2].empty()) {
    parse.problem = "--thumbnail needs an input and an output file";
    return parse;
  }
  parse.arguments = ThumbnailArguments{size, arguments[1], arguments[2]};
  return parse;
}

}  // namespace krovane
