// Helpers the command-line forms (--info, --render) share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/model_store.h"
#include "platform/notice.h"

namespace krovane {

// Prints "krovane: PROBLEM" and the usage text on standard error; returns
// the usage-error exit status, 2.
int UsageError(const std::string& problem, const char* usage);

// Reads the object at `path` into `model` as the command-line load does and
// computes its corner normals: the start-up threshold, or with an edge angle
// the threshold of the interactive loads. Returns false after saying why (a
// file that cannot be opened on standard error, a refusal on `notifier`).
// `form`, when given, receives the form type ("LWOB", "LWO2", "LWO3").
// Throws std::bad_alloc when memory runs out.
bool ReadSmoothedObject(const char* path, std::optional<float> edgeAngle, Notifier& notifier,
                        ModelStore& model, const char** form = nullptr);

// Large objects fault in tens of megabytes of fresh memory: the model, the
// smoother's work arrays, the library's display list and vertex buffers.
// Backed by transparent huge pages that is hundreds of page faults instead
// of tens of thousands, about a fifth of a large object's render. glibc
// takes the setting only from the environment at start-up, so a form that
// reads a large object starts itself once more with it set.
inline constexpr long long kLargeObjectBytes = 512 * 1024;

// Whether one of the arguments names a regular file of kLargeObjectBytes
// or more.
bool NamesLargeFile(const std::vector<std::string>& arguments);

// Adds glibc.malloc.hugetlb=1 to GLIBC_TUNABLES, keeping what it holds,
// unless it names that tunable already (then nothing changes). Returns
// whether the environment changed: only then is a restart worth it, and a
// restarted process never restarts again.
bool AskForHugePages();

}  // namespace krovane
