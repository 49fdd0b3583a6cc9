// Helpers the command-line forms share.
#include "app/cli_support.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace krovane {

int UsageError(const std::string& problem, const char* usage) {
  std::fprintf(stderr, "krovane: %s\n%s", problem.c_str(), usage);
  return 2;
}

std::optional<float> ParseFloat(std::string_view text) {
  float value = 0.0f;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace krovane
