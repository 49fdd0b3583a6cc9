// The LightWave object reader: LWOB objects are read here, finding PNTS,
// POLS, SRFS and SURF by searching the bytes for their identifiers; LWO2 and
// LWO3 objects are handed to their own reader.
#include "model/lightwave_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "model/lightwave2_reader.h"

namespace krovane {
namespace {

// The single-precision float nearest to 1/255 (0.003921569); colours and
// levels are multiplied by it in float.
constexpr float kOneOver255 = 1.0f / 255.0f;
static_assert(kOneOver255 == 0.003921569f);

// The reader's point, polygon and surface counters are 16-bit.
constexpr std::uint32_t kMaxCount = 65535;

// Extreme points start here, so coordinates are expected inside +-1,000,000.
constexpr double kExtentSeed = 1000000.0;

constexpr std::uint64_t kPointBytes = 12;

// Big-endian fields. A field cut short by the end of the file reads the
// missing bytes as zero; the stream's end-of-file indicator tells.
std::uint16_t ReadU16BE(ByteStream& stream) {
  std::uint8_t b[2] = {};
  stream.Read(b, 2);
  return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint32_t ReadU32BE(ByteStream& stream) {
  std::uint8_t b[4] = {};
  stream.Read(b, 4);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         std::uint32_t{b[3]};
}

float ReadFloatBE(ByteStream& stream) {
  return std::bit_cast<float>(ReadU32BE(stream));
}

bool ReadId(ByteStream& stream, const char (&id)[5]) {
  char bytes[4] = {};
  return stream.Read(bytes, 4) == 4 && std::memcmp(bytes, id, 4) == 0;
}

// Searches the identifier from the current position, one byte at a time and
// without backing up: when the first byte matches and the next three do not,
// those three are consumed. Returns true with the stream at the chunk's size
// field, false at the end of the file (with the end-of-file indicator set).
// The stream must not be at its end already (every caller seeks first). The
// first byte is found with memchr: a search runs over the whole file.
bool FindChunk(ByteStream& stream, const char (&id)[5]) {
  const std::span<const std::uint8_t> bytes = stream.Bytes();
  const auto first = static_cast<unsigned char>(id[0]);
  while (stream.Tell() < bytes.size()) {
    const std::uint64_t from = stream.Tell();
    const void* hit = std::memchr(bytes.data() + from, first, bytes.size() - from);
    if (hit == nullptr) break;
    stream.Seek(static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - bytes.data()) +
                1);
    char rest[3] = {};
    if (stream.Read(rest, 3) == 3 && std::memcmp(rest, id + 1, 3) == 0) return true;
    if (stream.Eof()) return false;
  }
  stream.Seek(std::max<std::uint64_t>(stream.Tell(), bytes.size()));
  stream.GetByte();  // at the end: sets the indicator, as the byte-wise search does
  return false;
}

// One attempt of the search inside a SURF chunk, which counts the bytes it
// consumes in k: one byte, and three more when the first matches.
bool MatchSubChunkId(ByteStream& stream, const char (&id)[5], std::uint64_t& k) {
  ++k;
  if (stream.GetByte() != static_cast<unsigned char>(id[0])) return false;
  k += 3;
  char rest[3] = {};
  return stream.Read(rest, 3) == 3 && std::memcmp(rest, id + 1, 3) == 0;
}

// A new array of n default records, or null when the heap is exhausted. The
// allocation goes through the program's operator new without throwing.
template <typename T>
std::unique_ptr<T[]> NewArray(std::size_t n) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

enum class Step { kDone, kOutOfMemory };

// Reads the point list; the stream stands at the PNTS size field. Sets
// points, pointCount, the extreme points and the spans, and leaves the
// stream after the point data (at most at the end of the file).
Step ReadPointList(ByteStream& stream, ModelStore& model) {
  const std::uint32_t size = ReadU32BE(stream);
  const std::uint64_t start = stream.Tell();
  const std::uint64_t listed = size / kPointBytes;
  const std::uint64_t inFile = start < stream.Size() ? (stream.Size() - start) / kPointBytes : 0;
  // Only the first 65,535 points are read, and only whole points the file
  // holds: a list cut short keeps the points read so far.
  const auto count =
      static_cast<std::uint32_t>(std::min({listed, inFile, std::uint64_t{kMaxCount}}));

  model.points = NewArray<ModelPoint>(count);
  if (!model.points) return Step::kOutOfMemory;
  model.pointCount = count;

  ModelExtents& e = model.extents;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float x = ReadFloatBE(stream);
    const float y = ReadFloatBE(stream);
    const float z = ReadFloatBE(stream);
    const ModelPoint p{x, y, -static_cast<double>(z)};
    model.points[i] = p;
    if (p.x > e.maxX.x) e.maxX = p;
    if (p.y > e.maxY.y) e.maxY = p;
    if (p.z > e.maxZ.z) e.maxZ = p;
    if (p.x < e.minX.x) e.minX = p;
    if (p.y < e.minY.y) e.minY = p;
    if (p.z < e.minZ.z) e.minZ = p;
  }
  e.spanX = e.maxX.x - e.minX.x;
  e.spanY = e.maxY.y - e.minY.y;
  e.spanZ = e.maxZ.z - e.minZ.z;

  // The POLS search goes on after the whole listed point data, also when
  // more than 65,535 points were listed, but never past the end of the file.
  stream.Seek(std::min(start + listed * kPointBytes, stream.Size()));
  return Step::kDone;
}

// Reads n big-endian words into words; words past the end of the file read
// as zero (and the stream's end-of-file indicator is set).
void ReadWordsBE(ByteStream& stream, std::uint16_t* words, std::size_t n) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(words);
  const std::size_t got = stream.Read(bytes, 2 * n);
  std::memset(bytes + got, 0, 2 * n - got);
  for (std::size_t i = 0; i < n; ++i) {
    words[i] = static_cast<std::uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  }
}

// Reads a polygon's n point indices, in blocks, into destination (when not
// null, room for n entries). Returns whether every index is below
// pointCount. Stops early at the end of the file, which drops the polygon.
bool ReadPointIndices(ByteStream& stream, std::uint32_t n, std::uint32_t pointCount,
                      std::uint32_t* destination) {
  bool inRange = true;
  std::uint16_t block[64];
  for (std::uint32_t done = 0; done < n && !stream.Eof();) {
    const std::uint32_t m = std::min<std::uint32_t>(n - done, 64);
    ReadWordsBE(stream, block, m);
    for (std::uint32_t i = 0; i < m; ++i) {
      inRange = inRange && block[i] < pointCount;
      if (destination != nullptr) destination[done + i] = block[i];
    }
    done += m;
  }
  return inRange;
}

// Reads one polygon's words (corner count, point indices, surface word)
// without storing them; corners is set to its corner count.
bool SkimPolygon(ByteStream& stream, std::uint32_t pointCount, std::uint32_t& corners) {
  corners = ReadU16BE(stream);
  const bool inRange = ReadPointIndices(stream, corners, pointCount, nullptr);
  ReadU16BE(stream);
  // A polygon cut short by the end of the file is dropped; so is a polygon
  // with a point index past the point list, so that every index of the model
  // can be used without a check.
  return inRange && !stream.Eof();
}

// The file's one-based surface number, negative before detail polygons, as
// the stored index |n| - 1, in 16 bits as the file's counters are: number 0
// gives 65535. ModelStore::Surface() gives every index past the surface
// table the default surface.
std::uint32_t SurfaceIndex(std::uint16_t word) {
  const int number = static_cast<std::int16_t>(word);
  return static_cast<std::uint16_t>(std::abs(number) - 1);
}

// Reads the polygon list; the stream stands at the POLS size field. Two
// passes: the first counts the polygons that are kept and their corners, the
// second reads them into the polygon and corner arrays, made once each.
Step ReadPolygonList(ByteStream& stream, ModelStore& model) {
  const std::uint32_t size = ReadU32BE(stream);
  const std::uint64_t start = stream.Tell();
  // The size is unsigned and the end 64-bit: a size of 2^31 or more ends
  // past the end of the file instead of wrapping to a position before start.
  const std::uint64_t end = start + size;

  // Only the first 65,535 polygons that are kept are read. Their corners
  // (at most 65,535 each) stay below 2^32.
  std::uint32_t count = 0;
  std::uint32_t cornerCount = 0;
  while (stream.Tell() < end && !stream.Eof() && count < kMaxCount) {
    std::uint32_t corners = 0;
    if (SkimPolygon(stream, model.pointCount, corners)) {
      ++count;
      cornerCount += corners;
    }
  }

  stream.Seek(start);
  std::unique_ptr<ModelPolygon[]> polygons = NewArray<ModelPolygon>(count);
  if (!polygons) return Step::kOutOfMemory;
  std::unique_ptr<std::uint32_t[]> cornerPoints = NewArray<std::uint32_t>(cornerCount);
  if (!cornerPoints) return Step::kOutOfMemory;

  // The second pass meets the same polygons in the same order, so it stops
  // after the count-th kept one, and the kept ones fill the corner array
  // exactly; the end-of-file and room tests only guard it.
  std::uint32_t stored = 0;
  std::uint32_t used = 0;
  while (stored < count && !stream.Eof()) {
    const std::uint32_t n = ReadU16BE(stream);
    const bool room = n <= cornerCount - used;
    std::uint32_t* indices = room ? cornerPoints.get() + used : nullptr;
    const bool inRange = ReadPointIndices(stream, n, model.pointCount, indices);
    const std::uint16_t surfaceWord = ReadU16BE(stream);
    if (!inRange || stream.Eof()) continue;
    if (!room) break;

    ModelPolygon& polygon = polygons[stored];
    polygon.firstCorner = used;
    polygon.vertexCount = n;
    if (n > 2) {
      const ModelPoint* p = model.points.get();
      polygon.faceNormal = ComputeFaceNormal(p[indices[0]], p[indices[1]], p[indices[2]]);
    }
    polygon.surfaceIndex = SurfaceIndex(surfaceWord);
    used += n;
    ++stored;
  }

  model.polygons = std::move(polygons);
  model.polygonCount = stored;
  model.cornerPoints = std::move(cornerPoints);
  model.cornerCount = used;
  model.cornerNormals.reset();
  return Step::kDone;
}

// Reads the SRFS data (the stream stands at its size field) one byte at a
// time, counts the names (a zero byte at an even position ends each) and
// makes the surface table with one default record per name.
Step ReadSurfaceNames(ByteStream& stream, ModelStore& model) {
  const std::uint32_t size = ReadU32BE(stream);
  std::uint32_t names = 0;
  for (std::uint64_t position = 1; position <= size; ++position) {
    const int c = stream.GetByte();
    if (c == ByteStream::kEnd) break;  // a size past the end of the file
    if (c == 0 && position % 2 == 0) ++names;
  }
  names = std::min(names, kMaxCount);  // only the first 65,535 names
  model.surfaces = NewArray<ModelSurface>(names);
  if (!model.surfaces) return Step::kOutOfMemory;
  model.surfaceCount = names;
  return Step::kDone;
}

// Reads a SURF name into the record: bytes up to and with a zero byte, at
// most 64, of which at most 63 are kept. Returns the number of bytes read.
std::uint64_t ReadSurfaceName(ByteStream& stream, char (&name)[64]) {
  std::uint64_t k = 0;
  while (k < 64) {
    const int c = stream.GetByte();
    if (c == ByteStream::kEnd) break;
    if (k < 63) name[k] = static_cast<char>(c);
    ++k;
    if (c == 0) break;
  }
  name[std::min<std::uint64_t>(k, 63)] = '\0';
  return k;
}

// Where the DIFF, SPEC and GLOS scans of a SURF chunk start: the byte counter
// and the stream position together.
struct ResumePoint {
  std::uint64_t counter = 0;
  std::uint64_t position = 0;
};

// Scans the rest of a SURF chunk of size chunkSize from the resume point for
// a sub-chunk holding one 16-bit value; returns the value of the last one
// found. Stops at the chunk's end (by the byte counter) or the file's.
std::optional<std::uint16_t> ScanForValue(ByteStream& stream, std::uint64_t chunkSize,
                                          const ResumePoint& resume, const char (&id)[5]) {
  stream.Seek(resume.position);
  std::uint64_t k = resume.counter;
  std::optional<std::uint16_t> value;
  while (k < chunkSize && !stream.Eof()) {
    if (!MatchSubChunkId(stream, id, k)) continue;
    ReadU16BE(stream);  // the sub-chunk's size, not used
    const std::uint16_t v = ReadU16BE(stream);
    k += 4;
    if (!stream.Eof()) value = v;
  }
  return value;
}

// Reads one SURF chunk into the record; the stream stands at its size field.
void ReadSurfaceDefinition(ByteStream& stream, ModelSurface& surface) {
  const std::uint64_t chunkSize = ReadU32BE(stream);
  std::uint64_t k = ReadSurfaceName(stream, surface.name);

  // Only the first COLR counts. A chunk without COLR resumes right after
  // the name, so its DIFF, SPEC and GLOS are still found inside the chunk.
  ResumePoint resume{k, stream.Tell()};
  do {
    if (MatchSubChunkId(stream, "COLR", k)) {
      std::uint8_t data[6] = {};  // size (not used), red, green, blue, unused byte
      const bool whole = stream.Read(data, 6) == 6;
      k += 6;
      if (whole) {
        for (int i = 0; i < 3; ++i)
          surface.colour[i] = static_cast<float>(data[2 + i]) * kOneOver255;
      }
      resume = {k, stream.Tell()};
      break;
    }
  } while (k < chunkSize && !stream.Eof());

  if (auto v = ScanForValue(stream, chunkSize, resume, "DIFF")) {
    surface.colour[3] = static_cast<float>(*v) * kOneOver255;
  }
  if (auto v = ScanForValue(stream, chunkSize, resume, "SPEC")) {
    surface.specular = static_cast<float>(*v) * kOneOver255;
  }
  if (auto v = ScanForValue(stream, chunkSize, resume, "GLOS")) {
    surface.glossiness = static_cast<float>(*v);
  }
}

int Refuse(Notifier& notifier, const char* message) {
  notifier.Show({"", message});
  return 0;
}

}  // namespace

int ReadLightWaveObject(ByteStream& stream, ModelStore& model, Notifier& notifier) {
  ModelExtents& e = model.extents;
  e.maxX = e.maxY = e.maxZ = {-kExtentSeed, -kExtentSeed, -kExtentSeed};
  e.minX = e.minY = e.minZ = {kExtentSeed, kExtentSeed, kExtentSeed};

  if (!ReadId(stream, "FORM")) return Refuse(notifier, kNotLightWaveMessage);
  ReadU32BE(stream);  // the form's size: the reader reads to the end of the file
  // Today's objects have a reader of their own, which walks the chunks.
  if (const char* form = LightWaveFormType(stream.Bytes()); form && form[3] != 'B') {
    stream.Rewind();
    return ReadLightWave2Object(stream, model, notifier);
  }
  if (!ReadId(stream, "LWOB")) return Refuse(notifier, kNotLightWaveMessage);

  if (!FindChunk(stream, "PNTS")) return Refuse(notifier, kFatalFileMessage);
  if (ReadPointList(stream, model) == Step::kOutOfMemory) {
    return Refuse(notifier, kOutOfMemoryMessage);
  }

  if (!FindChunk(stream, "POLS")) return Refuse(notifier, kFatalFileMessage);
  if (ReadPolygonList(stream, model) == Step::kOutOfMemory) {
    return Refuse(notifier, kOutOfMemoryMessage);
  }

  // The surface names are searched from the start, wherever they stand.
  stream.Rewind();
  if (!FindChunk(stream, "SRFS")) return 1;
  if (ReadSurfaceNames(stream, model) == Step::kOutOfMemory) {
    return Refuse(notifier, kOutOfMemoryMessage);
  }

  // The n-th SURF chunk fills record n; chunks beyond the names are ignored.
  for (std::uint32_t next = 0; next < model.surfaceCount; ++next) {
    if (!FindChunk(stream, "SURF")) return 1;
    ReadSurfaceDefinition(stream, model.surfaces[next]);
    if (stream.Eof()) return 1;
  }
  return 1;
}

const char* LightWaveFormType(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "FORM", 4) != 0) return nullptr;
  for (const char* form : {"LWOB", "LWO2", "LWO3"}) {
    if (std::memcmp(bytes.data() + 8, form, 4) == 0) return form;
  }
  return nullptr;
}

ModelNormal ComputeFaceNormal(const ModelPoint& p0, const ModelPoint& p1, const ModelPoint& p2) {
  const double ux = p1.x - p0.x, uy = p1.y - p0.y, uz = p1.z - p0.z;
  const double vx = p2.x - p0.x, vy = p2.y - p0.y, vz = p2.z - p0.z;
  const double x = uy * vz - uz * vy;
  const double y = uz * vx - ux * vz;
  const double z = ux * vy - uy * vx;
  const double lengthSquared = x * x + y * y + z * z;
  // Corners on one line (or non-finite coordinates) give no direction: the
  // normal stays zero instead of becoming non-finite.
  if (!(lengthSquared > 0.0) || !std::isfinite(lengthSquared)) return {};
  const double scale = 1.0 / std::sqrt(lengthSquared);
  return {x * scale, y * scale, z * scale};
}

}  // namespace krovane
