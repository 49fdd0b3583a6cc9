// The LightWave object (LWOB) reader.
#pragma once

#include "model/model_store.h"
#include "platform/byte_stream.h"
#include "platform/notice.h"

namespace krovane {

inline constexpr char kNotLightWaveMessage[] = "Try a LightWave Object File";
inline constexpr char kFatalFileMessage[] = "Fatal file error!";
inline constexpr char kOutOfMemoryMessage[] = "Out of memory.";

// Reads one LWOB object from the stream (positioned at its start) into the
// model, which the caller has released. Returns 1 when the model was filled,
// 0 when the file was refused (or memory ran out) after showing the reason
// on the notifier (no caption). A refused file leaves the model partly read:
// the extreme points are always seeded; after a failed POLS search the points
// and spans are new. Safe on untrusted input: every point index of the
// resulting model is below pointCount, and no size in the file makes it read
// or allocate more than the file holds. Memory is taken in four arrays
// (points, polygons, corner point indices, surfaces) through the program's
// operator new (nothrow); when one cannot be had the read ends with
// "Out of memory." and result 0, every count matching its array.
int ReadLightWaveObject(ByteStream& stream, ModelStore& model, Notifier& notifier);

// The unit normal (p1 - p0) x (p2 - p0); zero when the three points lie on
// one line or coincide.
ModelNormal ComputeFaceNormal(const ModelPoint& p0, const ModelPoint& p1, const ModelPoint& p2);

}  // namespace krovane
