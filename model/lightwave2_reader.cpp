// The LWO2/LWO3 reader: walks the IFF chunks by their sizes, in three passes
// over the file's bytes (count, fill, surfaces), and fills the model store.
#include "model/lightwave2_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>

#include "model/lightwave_reader.h"

namespace krovane {
namespace {

constexpr std::uint32_t MakeId(const char (&id)[5]) {
  return (std::uint32_t{static_cast<unsigned char>(id[0])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(id[1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(id[2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(id[3])};
}

constexpr std::uint32_t kForm = MakeId("FORM");
constexpr std::uint32_t kLwo2 = MakeId("LWO2");
constexpr std::uint32_t kLwo3 = MakeId("LWO3");
constexpr std::uint32_t kPnts = MakeId("PNTS");
constexpr std::uint32_t kPols = MakeId("POLS");
constexpr std::uint32_t kPtag = MakeId("PTAG");
constexpr std::uint32_t kTags = MakeId("TAGS");
constexpr std::uint32_t kSurf = MakeId("SURF");
constexpr std::uint32_t kColr = MakeId("COLR");
constexpr std::uint32_t kDiff = MakeId("DIFF");
constexpr std::uint32_t kSpec = MakeId("SPEC");
constexpr std::uint32_t kGlos = MakeId("GLOS");
// The header chunk of an LWO3 record (the surface's name and source).
constexpr std::uint32_t kRecordHeader = MakeId("    ");

// Extreme points start here, as for LWOB objects.
constexpr double kExtentSeed = 1000000.0;

constexpr std::uint64_t kPointBytes = 12;
constexpr std::uint32_t kVertexCountMask = 0x03FF;
constexpr std::uint32_t kNoPolygon = 0xFFFFFFFF;

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
std::uint32_t U32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}
float F32(const std::uint8_t* p) {
  return std::bit_cast<float>(U32(p));
}

// One chunk: its identifier and its data [begin, end) in the file.
struct Chunk {
  std::uint32_t id = 0;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// Walks the chunks of the bytes [begin, end): a 4-byte identifier, a size
// field of sizeBytes (2 or 4), the data, and a pad byte after odd-sized data.
// A chunk whose size runs past the end is cut at the end and is the last one
// walked; a header cut short or a missing last pad byte end the walk.
class ChunkWalker {
 public:
  ChunkWalker(const std::uint8_t* bytes, std::uint64_t begin, std::uint64_t end, unsigned sizeBytes)
      : bytes_(bytes), position_(begin), end_(end), sizeBytes_(sizeBytes) {}

  bool Next(Chunk& chunk) {
    if (end_ - position_ < 4 + sizeBytes_) return false;
    const std::uint8_t* p = bytes_ + position_;
    chunk.id = U32(p);
    const std::uint64_t size = sizeBytes_ == 4 ? U32(p + 4) : U16(p + 4);
    chunk.begin = position_ + 4 + sizeBytes_;
    const std::uint64_t room = end_ - chunk.begin;
    if (size > room) {
      chunk.end = end_;
      position_ = end_;
      return true;
    }
    chunk.end = chunk.begin + size;
    const std::uint64_t padded = size + (size & 1);
    position_ = padded <= room ? chunk.begin + padded : end_;
    return true;
  }

 private:
  const std::uint8_t* bytes_;
  std::uint64_t position_;  // never past end_
  std::uint64_t end_;
  std::uint64_t sizeBytes_;
};

// Reads a VX index at position: two bytes, or four when the first is 0xFF
// (whose top byte is then masked off). False when it does not fit before end.
bool ReadVx(const std::uint8_t* bytes, std::uint64_t& position, std::uint64_t end,
            std::uint32_t& value) {
  if (end - position < 2) return false;
  if (bytes[position] != 0xFF) {
    value = U16(bytes + position);
    position += 2;
    return true;
  }
  if (end - position < 4) return false;
  value = U32(bytes + position) & 0x00FFFFFF;
  position += 4;
  return true;
}

// Reads an S0 string at position: returns its characters (up to its zero
// byte, or up to end when none follows) and moves past the zero byte and the
// pad byte that gives the string an even length.
std::string_view ReadString(const std::uint8_t* bytes, std::uint64_t& position, std::uint64_t end) {
  const std::uint64_t start = position;
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(bytes + start, 0, end - start));
  const std::uint64_t length =
      zero ? static_cast<std::uint64_t>(zero - (bytes + start)) : end - start;
  position = std::min(end, start + length + 1);
  if ((position - start) % 2 != 0 && position < end) ++position;
  return {reinterpret_cast<const char*>(bytes + start), length};
}

// Polygon types shown (as their control cage for the subdivision types);
// curves, bones, metaballs and unknown types are skipped.
bool IsShownPolygonType(std::uint32_t type) {
  return type == MakeId("FACE") || type == MakeId("PTCH") || type == MakeId("SUBD");
}

enum class PolygonRead { kKept, kDropped, kCutShort };

// Reads one polygon of a POLS chunk at position: the count word, whose low
// 10 bits are the number of corners, and the corners' VX indices. A polygon
// is kept when it has corners and each names one of the layer's points.
PolygonRead ReadPolygon(const std::uint8_t* bytes, std::uint64_t& position, std::uint64_t end,
                        std::uint32_t layerPoints, std::uint32_t& corners) {
  if (end - position < 2) return PolygonRead::kCutShort;
  corners = U16(bytes + position) & kVertexCountMask;
  position += 2;
  bool inRange = true;
  for (std::uint32_t i = 0; i < corners; ++i) {
    std::uint32_t index = 0;
    if (!ReadVx(bytes, position, end, index)) return PolygonRead::kCutShort;
    inRange = inRange && index < layerPoints;
  }
  return corners > 0 && inRange ? PolygonRead::kKept : PolygonRead::kDropped;
}

// What the first pass finds.
struct Counts {
  std::uint64_t points = 0;
  std::uint64_t polygons = 0;  // kept ones
  std::uint64_t corners = 0;   // of the kept polygons
  std::uint64_t tags = 0;
  std::uint64_t longestPolygonList = 0;  // polygons (kept or not) of the longest shown POLS
  bool hasPoints = false;
  bool hasPolygons = false;
};

Counts CountChunks(const std::uint8_t* bytes, std::uint64_t size) {
  Counts counts;
  std::uint32_t layerPoints = 0;
  ChunkWalker walker(bytes, 12, size, 4);
  for (Chunk chunk; walker.Next(chunk);) {
    if (chunk.id == kPnts) {
      counts.hasPoints = true;
      const std::uint64_t n = (chunk.end - chunk.begin) / kPointBytes;
      layerPoints = static_cast<std::uint32_t>(n);  // below 2^32: a chunk holds < 2^32 bytes
      counts.points += n;
    } else if (chunk.id == kPols) {
      counts.hasPolygons = true;
      if (chunk.end - chunk.begin < 4 || !IsShownPolygonType(U32(bytes + chunk.begin))) continue;
      std::uint64_t position = chunk.begin + 4;
      std::uint64_t inList = 0;
      for (;;) {
        std::uint32_t corners = 0;
        const PolygonRead read = ReadPolygon(bytes, position, chunk.end, layerPoints, corners);
        if (read == PolygonRead::kCutShort) break;
        ++inList;
        if (read == PolygonRead::kKept) {
          ++counts.polygons;
          counts.corners += corners;
        }
      }
      counts.longestPolygonList = std::max(counts.longestPolygonList, inList);
    } else if (chunk.id == kTags) {
      for (std::uint64_t position = chunk.begin; position < chunk.end;) {
        ReadString(bytes, position, chunk.end);
        ++counts.tags;
      }
    }
  }
  return counts;
}

// A new array of n default records, or null when the heap is exhausted.
template <typename T>
std::unique_ptr<T[]> NewArray(std::uint64_t n) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

// A tag string's place in the file.
struct TagName {
  std::uint64_t begin = 0;
  std::uint32_t length = 0;
};

// Where a SURF record's data lie, and whether it is an LWO3 nested form
// (sub-chunks with 4-byte sizes) or an LWO2 chunk (name, source, sub-chunks
// with 2-byte sizes).
struct SurfaceRecord {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  bool nested = false;
  bool found = false;
};

// The working arrays besides the store's own.
struct Scratch {
  std::unique_ptr<std::uint32_t[]> polygonOfFileIndex;  // per polygon of the current POLS
  std::unique_ptr<TagName[]> tags;
  std::unique_ptr<std::uint32_t[]> tagOrder;      // tag indices sorted by name
  std::unique_ptr<SurfaceRecord[]> groupSurface;  // per position in tagOrder: the last SURF
};

// Allocates the store's arrays and the scratch arrays for the counts; false
// when one of them cannot be had (the store is then released).
bool Allocate(const Counts& counts, ModelStore& model, Scratch& scratch) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (counts.points > kMax || counts.polygons > kMax || counts.corners > kMax ||
      counts.tags > kMax) {
    return false;
  }
  if (!(model.points = NewArray<ModelPoint>(counts.points))) return false;
  model.pointCount = static_cast<std::uint32_t>(counts.points);
  if (!(model.polygons = NewArray<ModelPolygon>(counts.polygons))) return false;
  model.polygonCount = static_cast<std::uint32_t>(counts.polygons);
  if (!(model.cornerPoints = NewArray<std::uint32_t>(counts.corners))) return false;
  model.cornerCount = static_cast<std::uint32_t>(counts.corners);
  if (counts.tags > 0) {
    if (!(model.surfaces = NewArray<ModelSurface>(counts.tags))) return false;
    model.surfaceCount = static_cast<std::uint32_t>(counts.tags);
  }
  scratch.polygonOfFileIndex = NewArray<std::uint32_t>(counts.longestPolygonList);
  scratch.tags = NewArray<TagName>(counts.tags);
  scratch.tagOrder = NewArray<std::uint32_t>(counts.tags);
  scratch.groupSurface = NewArray<SurfaceRecord>(counts.tags);
  return scratch.polygonOfFileIndex && scratch.tags && scratch.tagOrder && scratch.groupSurface;
}

void AddToExtents(ModelExtents& e, const ModelPoint& p) {
  if (p.x > e.maxX.x) e.maxX = p;
  if (p.y > e.maxY.y) e.maxY = p;
  if (p.z > e.maxZ.z) e.maxZ = p;
  if (p.x < e.minX.x) e.minX = p;
  if (p.y < e.minY.y) e.minY = p;
  if (p.z < e.minZ.z) e.minZ = p;
}

// The second pass: points, polygons, polygon tags and tag names into the
// arrays that the first pass sized. Meets the same chunks and polygons as the
// first pass, so every count it fills up to is exact.
void FillModel(const std::uint8_t* bytes, std::uint64_t size, ModelStore& model, Scratch& scratch) {
  std::uint32_t pointsFilled = 0, polygonsFilled = 0, cornersFilled = 0, tagsFilled = 0;
  std::uint32_t layerFirstPoint = 0, layerPoints = 0;
  // The polygons that a PTAG chunk refers to: those of the last POLS chunk,
  // none when that one was of a type not shown (its tags go with it).
  std::uint64_t taggablePolygons = 0;

  ChunkWalker walker(bytes, 12, size, 4);
  for (Chunk chunk; walker.Next(chunk);) {
    if (chunk.id == kPnts) {
      const auto n = static_cast<std::uint32_t>((chunk.end - chunk.begin) / kPointBytes);
      layerFirstPoint = pointsFilled;
      layerPoints = n;
      const std::uint8_t* p = bytes + chunk.begin;
      for (std::uint32_t i = 0; i < n; ++i, p += kPointBytes) {
        const ModelPoint point{F32(p), F32(p + 4), -static_cast<double>(F32(p + 8))};
        model.points[pointsFilled++] = point;
        AddToExtents(model.extents, point);
      }
    } else if (chunk.id == kPols) {
      taggablePolygons = 0;
      if (chunk.end - chunk.begin < 4 || !IsShownPolygonType(U32(bytes + chunk.begin))) continue;
      std::uint64_t position = chunk.begin + 4;
      for (std::uint32_t inList = 0;; ++inList) {
        const std::uint64_t start = position;
        std::uint32_t corners = 0;
        const PolygonRead read = ReadPolygon(bytes, position, chunk.end, layerPoints, corners);
        if (read == PolygonRead::kCutShort) break;
        taggablePolygons = inList + 1;
        if (read == PolygonRead::kDropped) {
          scratch.polygonOfFileIndex[inList] = kNoPolygon;
          continue;
        }
        // Read again, now storing the indices: the first read checked them.
        std::uint64_t at = start + 2;
        std::uint32_t* out = &model.cornerPoints[cornersFilled];
        for (std::uint32_t c = 0; c < corners; ++c) {
          std::uint32_t index = 0;
          ReadVx(bytes, at, chunk.end, index);
          out[c] = layerFirstPoint + index;
        }
        ModelPolygon& polygon = model.polygons[polygonsFilled];
        polygon.firstCorner = cornersFilled;
        polygon.vertexCount = corners;
        polygon.surfaceIndex = kUntaggedSurface;
        if (corners > 2) {
          const ModelPoint* points = model.points.get();
          polygon.faceNormal = ComputeFaceNormal(points[out[0]], points[out[1]], points[out[2]]);
        }
        scratch.polygonOfFileIndex[inList] = polygonsFilled++;
        cornersFilled += corners;
      }
    } else if (chunk.id == kPtag) {
      if (chunk.end - chunk.begin < 4 || U32(bytes + chunk.begin) != kSurf) continue;
      std::uint64_t position = chunk.begin + 4;
      for (;;) {
        std::uint32_t polygon = 0;
        if (!ReadVx(bytes, position, chunk.end, polygon) || chunk.end - position < 2) break;
        const std::uint16_t tag = U16(bytes + position);
        position += 2;
        // Tags of polygons that were dropped or that the POLS does not hold
        // are passed over; a later tag of a polygon replaces an earlier one.
        if (polygon >= taggablePolygons) continue;
        const std::uint32_t stored = scratch.polygonOfFileIndex[polygon];
        if (stored != kNoPolygon) model.polygons[stored].surfaceIndex = tag;
      }
    } else if (chunk.id == kTags) {
      for (std::uint64_t position = chunk.begin; position < chunk.end;) {
        const std::uint64_t begin = position;
        const std::string_view name = ReadString(bytes, position, chunk.end);
        scratch.tags[tagsFilled] = {begin, static_cast<std::uint32_t>(name.size())};
        ModelSurface& surface = model.surfaces[tagsFilled++];
        const std::size_t kept = std::min(name.size(), sizeof surface.name - 1);
        std::memcpy(surface.name, name.data(), kept);
        surface.name[kept] = '\0';
      }
    }
  }

  ModelExtents& e = model.extents;
  e.spanX = e.maxX.x - e.minX.x;
  e.spanY = e.maxY.y - e.minY.y;
  e.spanZ = e.maxZ.z - e.minZ.z;
}

// A surface's values from the sub-chunks of its record: COLR, DIFF, SPEC and
// GLOS (a later one of an identifier wins; envelopes are not read). A value
// that is not a finite number keeps the default.
ModelSurface SurfaceValues(const std::uint8_t* bytes, const SurfaceRecord& record) {
  ModelSurface values;
  std::uint64_t begin = record.begin;
  if (!record.nested) {
    ReadString(bytes, begin, record.end);  // name
    ReadString(bytes, begin, record.end);  // source surface, not followed
  }
  ChunkWalker walker(bytes, begin, record.end, record.nested ? 4 : 2);
  for (Chunk sub; walker.Next(sub);) {
    const std::uint8_t* p = bytes + sub.begin;
    const std::uint64_t size = sub.end - sub.begin;
    if (sub.id == kColr && size >= 12) {
      const float rgb[3] = {F32(p), F32(p + 4), F32(p + 8)};
      if (std::isfinite(rgb[0]) && std::isfinite(rgb[1]) && std::isfinite(rgb[2])) {
        std::copy(rgb, rgb + 3, values.colour);
      }
    } else if ((sub.id == kDiff || sub.id == kSpec || sub.id == kGlos) && size >= 4) {
      float value = F32(p);
      // Glossiness is stored as the specular exponent, as LWOB objects give it.
      if (sub.id == kGlos) value = static_cast<float>(std::exp2(10.0 * value + 2.0));
      if (!std::isfinite(value)) continue;
      (sub.id == kDiff   ? values.colour[3]
       : sub.id == kSpec ? values.specular
                         : values.glossiness) = value;
    }
  }
  return values;
}

// The name of a SURF record: the first S0 of an LWO2 chunk, or of the header
// chunk (four blanks) of an LWO3 form. False for a form without a header.
bool SurfaceName(const std::uint8_t* bytes, const SurfaceRecord& record, std::string_view& name) {
  if (!record.nested) {
    std::uint64_t position = record.begin;
    name = ReadString(bytes, position, record.end);
    return true;
  }
  ChunkWalker walker(bytes, record.begin, record.end, 4);
  for (Chunk sub; walker.Next(sub);) {
    if (sub.id != kRecordHeader) continue;
    std::uint64_t position = sub.begin;
    name = ReadString(bytes, position, sub.end);
    return true;
  }
  return false;
}

// The third pass: gives each surface-table entry the values of the last
// SURF record of its name. Tags are sorted by name once, so that matching is
// n log n in the number of tags and SURF records, and each record that wins
// is read once however many tags share its name.
void ReadSurfaces(const std::uint8_t* bytes, std::uint64_t size, ModelStore& model,
                  Scratch& scratch) {
  const std::uint32_t count = model.surfaceCount;
  if (count == 0) return;
  const auto nameOf = [&](std::uint32_t tag) {
    const TagName& t = scratch.tags[tag];
    return std::string_view(reinterpret_cast<const char*>(bytes + t.begin), t.length);
  };
  std::uint32_t* order = scratch.tagOrder.get();
  for (std::uint32_t i = 0; i < count; ++i) order[i] = i;
  std::sort(order, order + count, [&](std::uint32_t a, std::uint32_t b) {
    const int c = nameOf(a).compare(nameOf(b));
    return c != 0 ? c < 0 : a < b;
  });

  ChunkWalker walker(bytes, 12, size, 4);
  for (Chunk chunk; walker.Next(chunk);) {
    SurfaceRecord record;
    if (chunk.id == kSurf) {
      record = {chunk.begin, chunk.end, false, true};
    } else if (chunk.id == kForm && chunk.end - chunk.begin >= 4 &&
               U32(bytes + chunk.begin) == kSurf) {
      record = {chunk.begin + 4, chunk.end, true, true};
    } else {
      continue;
    }
    std::string_view name;
    if (!SurfaceName(bytes, record, name)) continue;
    const std::uint32_t* first =
        std::lower_bound(order, order + count, name,
                         [&](std::uint32_t tag, std::string_view n) { return nameOf(tag) < n; });
    if (first != order + count && nameOf(*first) == name) {
      scratch.groupSurface[first - order] = record;  // a later record wins
    }
  }

  for (std::uint32_t groupStart = 0; groupStart < count;) {
    std::uint32_t groupEnd = groupStart + 1;
    while (groupEnd < count && nameOf(order[groupEnd]) == nameOf(order[groupStart])) ++groupEnd;
    const SurfaceRecord& record = scratch.groupSurface[groupStart];
    if (record.found) {
      const ModelSurface values = SurfaceValues(bytes, record);
      for (std::uint32_t i = groupStart; i < groupEnd; ++i) {
        ModelSurface& surface = model.surfaces[order[i]];
        std::copy(values.colour, values.colour + 4, surface.colour);
        surface.specular = values.specular;
        surface.glossiness = values.glossiness;
      }
    }
    groupStart = groupEnd;
  }
}

int Refuse(Notifier& notifier, const char* message) {
  notifier.Show({"", message});
  return 0;
}

}  // namespace

int ReadLightWave2Object(ByteStream& stream, ModelStore& model, Notifier& notifier) {
  ModelExtents& e = model.extents;
  e.maxX = e.maxY = e.maxZ = {-kExtentSeed, -kExtentSeed, -kExtentSeed};
  e.minX = e.minY = e.minZ = {kExtentSeed, kExtentSeed, kExtentSeed};

  // The form's own size is not used: like LWOB objects, the chunks are read
  // up to the end of the file.
  const std::span<const std::uint8_t> file = stream.Bytes();
  const std::uint8_t* bytes = file.data();
  const std::uint64_t size = file.size();
  if (size < 12 || U32(bytes) != kForm || (U32(bytes + 8) != kLwo2 && U32(bytes + 8) != kLwo3)) {
    return Refuse(notifier, kNotLightWaveMessage);
  }
  stream.Seek(size);

  const Counts counts = CountChunks(bytes, size);
  if (!counts.hasPoints || !counts.hasPolygons) return Refuse(notifier, kFatalFileMessage);

  Scratch scratch;
  if (!Allocate(counts, model, scratch)) {
    model.Release();
    return Refuse(notifier, kOutOfMemoryMessage);
  }
  FillModel(bytes, size, model, scratch);
  ReadSurfaces(bytes, size, model, scratch);
  return 1;
}

}  // namespace krovane
