// Helpers the command-line forms (--info, --render) share.
#pragma once

#include <string>

namespace krovane {

// Prints "krovane: PROBLEM" and the usage text on standard error; returns
// the usage-error exit status, 2.
int UsageError(const std::string& problem, const char* usage);

}  // namespace krovane
