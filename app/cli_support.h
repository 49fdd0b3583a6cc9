// Helpers the command-line forms (--info, --render) share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace krovane {

// Prints "krovane: PROBLEM" and the usage text on standard error; returns
// the usage-error exit status, 2.
int UsageError(const std::string& problem, const char* usage);

// The whole text as a finite decimal float, or nothing (no blanks, no
// trailing characters, no nan or inf).
std::optional<float> ParseFloat(std::string_view text);

}  // namespace krovane
