// Builds LightWave object (LWOB) bytes for tests, fuzz seeds and benchmarks.
//
//   Bytes file = LwobBuilder()
//                    .SurfaceNames({"Red"})
//                    .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
//                    .Polygons({{{0, 1, 2}, 1}})
//                    .Surface("Red", {Colr(255, 0, 0), Diff(200)})
//                    .Build();
//
// Chunks come out in the order they are added. Chunk() and Raw() take any
// bytes, so tests can write sizes that lie, stray identifiers and cut files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace krovane::test {

using Bytes = std::vector<std::uint8_t>;

struct Vec3f {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct LwobPolygon {
  std::vector<std::uint16_t> indices;
  std::int16_t surface = 1;  // one-based; negative marks detail polygons
};

// Big-endian appenders.
inline void PutU16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
inline void PutU32(Bytes& out, std::uint32_t v) {
  PutU16(out, static_cast<std::uint16_t>(v >> 16));
  PutU16(out, static_cast<std::uint16_t>(v));
}
inline void PutF32(Bytes& out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutU32(out, bits);
}
// The characters as they are, without a terminator.
inline void PutText(Bytes& out, std::string_view text) {
  for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}
// A name as LWOB writes it: zero-terminated, padded with one more zero to an
// even length.
inline void PutName(Bytes& out, std::string_view name) {
  PutText(out, name);
  out.push_back(0);
  if ((name.size() + 1) % 2 != 0) out.push_back(0);
}
inline Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Chunk data.
inline Bytes PointData(const std::vector<Vec3f>& points) {
  Bytes out;
  out.reserve(points.size() * 12);
  for (const Vec3f& p : points) {
    PutF32(out, p.x);
    PutF32(out, p.y);
    PutF32(out, p.z);
  }
  return out;
}
inline Bytes PolygonData(const std::vector<LwobPolygon>& polygons) {
  Bytes out;
  for (const LwobPolygon& polygon : polygons) {
    PutU16(out, static_cast<std::uint16_t>(polygon.indices.size()));
    for (std::uint16_t index : polygon.indices) PutU16(out, index);
    PutU16(out, static_cast<std::uint16_t>(polygon.surface));
  }
  return out;
}
inline Bytes NameData(const std::vector<std::string>& names) {
  Bytes out;
  for (const std::string& name : names) PutName(out, name);
  return out;
}

// SURF sub-chunks: identifier, 16-bit size, data.
inline Bytes SubChunk(std::string_view id, const Bytes& data) {
  Bytes out;
  PutText(out, id);
  PutU16(out, static_cast<std::uint16_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
inline Bytes Colr(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return SubChunk("COLR", {r, g, b, 0});
}
inline Bytes ValueSubChunk(std::string_view id, std::uint16_t value) {
  Bytes data;
  PutU16(data, value);
  return SubChunk(id, data);
}
inline Bytes Diff(std::uint16_t value) {
  return ValueSubChunk("DIFF", value);
}
inline Bytes Spec(std::uint16_t value) {
  return ValueSubChunk("SPEC", value);
}
inline Bytes Glos(std::uint16_t value) {
  return ValueSubChunk("GLOS", value);
}

inline Bytes SurfaceData(std::string_view name, const std::vector<Bytes>& subChunks) {
  Bytes out;
  PutName(out, name);
  for (const Bytes& sub : subChunks) out.insert(out.end(), sub.begin(), sub.end());
  return out;
}

class LwobBuilder {
 public:
  // A chunk with its true size; a pad byte follows odd-sized data.
  LwobBuilder& Chunk(std::string_view id, const Bytes& data) {
    ChunkWithSize(id, static_cast<std::uint32_t>(data.size()), data);
    if (data.size() % 2 != 0) body_.push_back(0);
    return *this;
  }
  // A chunk whose size field says what the test wants; no padding.
  LwobBuilder& ChunkWithSize(std::string_view id, std::uint32_t size, const Bytes& data) {
    PutText(body_, id);
    PutU32(body_, size);
    return Raw(data);
  }
  LwobBuilder& Raw(const Bytes& bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  LwobBuilder& Points(const std::vector<Vec3f>& points) { return Chunk("PNTS", PointData(points)); }
  LwobBuilder& Polygons(const std::vector<LwobPolygon>& polygons) {
    return Chunk("POLS", PolygonData(polygons));
  }
  LwobBuilder& SurfaceNames(const std::vector<std::string>& names) {
    return Chunk("SRFS", NameData(names));
  }
  LwobBuilder& Surface(std::string_view name, const std::vector<Bytes>& subChunks) {
    return Chunk("SURF", SurfaceData(name, subChunks));
  }

  // The file: "FORM", the size of what follows, the form type, the chunks.
  Bytes Build(std::string_view formType = "LWOB") const {
    Bytes out;
    out.reserve(body_.size() + 12);
    PutText(out, "FORM");
    PutU32(out, static_cast<std::uint32_t>(formType.size() + body_.size()));
    PutText(out, formType);
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
  }

 private:
  Bytes body_;
};

}  // namespace krovane::test
