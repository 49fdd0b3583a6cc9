// The LightWave object (LWOB) reader.
#pragma once

#include "model/model_store.h"
#include "platform/byte_stream.h"
#include "platform/notice.h"

namespace krovane {

inline constexpr char kNotLightWaveMessage[] = "Try a LightWave Object File";
inline constexpr char kFatalFileMessage[] = "Fatal file error!";

// Reads one LWOB object from the stream (positioned at its start) into the
// model, which the caller has released. Returns 1 when the model was filled,
// 0 when the file was refused after showing the reason on the notifier (no
// caption). Safe on untrusted input: every index of the resulting model is
// within its arrays.
int ReadLightWaveObject(ByteStream& stream, ModelStore& model, Notifier& notifier);

// The unit normal (p1 - p0) x (p2 - p0); zero when the three points lie on
// one line or coincide.
ModelNormal ComputeFaceNormal(const ModelPoint& p0, const ModelPoint& p1, const ModelPoint& p2);

}  // namespace krovane
