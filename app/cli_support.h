// Helpers the command-line forms (--info, --render) share.
#pragma once

#include <optional>
#include <string>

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

}  // namespace krovane
