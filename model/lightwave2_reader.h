// The reader of today's LightWave objects: LWO2 (LightWave 6 to 2015) and
// LWO3 (LightWave 2015 and later).
#pragma once

#include <cstdint>

#include "model/model_store.h"
#include "platform/byte_stream.h"
#include "platform/notice.h"

namespace krovane {

// The surface index of a polygon that no SURF polygon tag names: outside
// every surface table, so it draws with the default surface.
inline constexpr std::uint32_t kUntaggedSurface = 0xFFFFFFFF;

// Reads one LWO2 or LWO3 object from the stream (positioned at its start,
// "FORM") into the model, which the caller has released. Returns 1 when the
// model was filled, 0 when the file was refused after showing the reason on
// the notifier (no caption): "Try a LightWave Object File" when the form is
// not LWO2 or LWO3, "Fatal file error!" when it holds no PNTS or no POLS
// chunk, "Out of memory." when an array cannot be allocated.
//
// Every layer's points join the one point list in file order; polygons of
// the types FACE, PTCH and SUBD are kept, each indexing the points of the
// PNTS before it. The surface table has one entry per TAGS string, with the
// values of the last SURF of that name (defaults where there is none).
//
// A refused file leaves the model without arrays (counts zero) and with
// seeded extreme points. Safe on untrusted input: the chunk sizes are
// checked against what their container holds, a chunk that runs past its
// container is read up to the container's end and ends the walk, every
// point index of the model is below pointCount, and no array is larger than
// the file's bytes can fill. Time and memory are linear in the file's size
// (up to a logarithm for matching surface names).
int ReadLightWave2Object(ByteStream& stream, ModelStore& model, Notifier& notifier);

}  // namespace krovane
