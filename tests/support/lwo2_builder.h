// Builds LightWave LWO2 and LWO3 object bytes for tests, fuzz seeds and
// benchmarks.
//
//   Bytes file = Lwo2Builder()
//                    .Tags({"Red"})
//                    .Layer()
//                    .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
//                    .Polygons("FACE", {{{0, 1, 2}}})
//                    .PolygonTags("SURF", {{0, 0}})
//                    .Surface("Red", {{"COLR", ColourData(1, 0, 0)}, {"DIFF", LevelData(0.8f)}})
//                    .Build();  // or Build("LWO3"), with NestedSurface() for its surfaces
//
// Chunks come out in the order they are added; odd-sized data gets its pad
// byte. Chunk(), ChunkWithSize() and Raw() take any bytes, so tests can write
// sizes that lie and cut files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/lwob_builder.h"

namespace krovane::test {

// A VX index: two bytes below 0xFF00, else four with 0xFF in the top byte.
// wide writes four bytes whatever the index.
inline void PutVx(Bytes& out, std::uint32_t index, bool wide = false) {
  if (index < 0xFF00 && !wide) {
    PutU16(out, static_cast<std::uint16_t>(index));
  } else {
    PutU32(out, 0xFF000000u | index);
  }
}

struct Lwo2Polygon {
  std::vector<std::uint32_t> indices;
  std::uint16_t flags = 0;  // the six high bits of the count word
};

inline Bytes Lwo2PolygonData(std::string_view type, const std::vector<Lwo2Polygon>& polygons,
                             bool wideIndices = false) {
  Bytes out;
  PutText(out, type);
  for (const Lwo2Polygon& polygon : polygons) {
    PutU16(out, static_cast<std::uint16_t>((polygon.flags << 10) | polygon.indices.size()));
    for (std::uint32_t index : polygon.indices) PutVx(out, index, wideIndices);
  }
  return out;
}

// PTAG data: the tag type, then (polygon, tag) pairs.
inline Bytes PolygonTagData(std::string_view type,
                            const std::vector<std::pair<std::uint32_t, std::uint16_t>>& tags) {
  Bytes out;
  PutText(out, type);
  for (const auto& [polygon, tag] : tags) {
    PutVx(out, polygon);
    PutU16(out, tag);
  }
  return out;
}

// Values of surface sub-chunks, each followed by a zero envelope index.
inline Bytes ColourData(float r, float g, float b) {
  Bytes out;
  PutF32(out, r);
  PutF32(out, g);
  PutF32(out, b);
  PutU16(out, 0);
  return out;
}
inline Bytes LevelData(float value) {
  Bytes out;
  PutF32(out, value);
  PutU16(out, 0);
  return out;
}

struct SurfaceEntry {
  std::string id;
  Bytes data;
};

// LWO2 SURF data: name, source, sub-chunks with 2-byte sizes.
inline Bytes Lwo2SurfaceData(std::string_view name, const std::vector<SurfaceEntry>& entries,
                             std::string_view source = "") {
  Bytes out;
  PutName(out, name);
  PutName(out, source);
  for (const SurfaceEntry& e : entries) {
    PutText(out, e.id);
    PutU16(out, static_cast<std::uint16_t>(e.data.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
    if (e.data.size() % 2 != 0) out.push_back(0);
  }
  return out;
}

// LWO3 surface form data: "SURF", the header chunk (four blanks) with name and
// source, sub-chunks with 4-byte sizes.
inline Bytes Lwo3SurfaceData(std::string_view name, const std::vector<SurfaceEntry>& entries) {
  Bytes header;
  PutName(header, name);
  PutName(header, "");
  Bytes out;
  PutText(out, "SURF");
  PutText(out, "    ");
  PutU32(out, static_cast<std::uint32_t>(header.size()));
  out.insert(out.end(), header.begin(), header.end());
  for (const SurfaceEntry& e : entries) {
    PutText(out, e.id);
    PutU32(out, static_cast<std::uint32_t>(e.data.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
    if (e.data.size() % 2 != 0) out.push_back(0);
  }
  return out;
}

class Lwo2Builder {
 public:
  // A chunk with its true size; a pad byte follows odd-sized data.
  Lwo2Builder& Chunk(std::string_view id, const Bytes& data) {
    ChunkWithSize(id, static_cast<std::uint32_t>(data.size()), data);
    if (data.size() % 2 != 0) body_.push_back(0);
    return *this;
  }
  // A chunk whose size field says what the test wants; no padding.
  Lwo2Builder& ChunkWithSize(std::string_view id, std::uint32_t size, const Bytes& data) {
    PutText(body_, id);
    PutU32(body_, size);
    return Raw(data);
  }
  Lwo2Builder& Raw(const Bytes& bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  Lwo2Builder& Tags(const std::vector<std::string>& names) {
    return Chunk("TAGS", NameData(names));
  }
  // A LAYR chunk: number, flags, pivot, name (the reader does not use them).
  Lwo2Builder& Layer(std::uint16_t number = 0, Vec3f pivot = {}) {
    Bytes data;
    PutU16(data, number);
    PutU16(data, 0);
    Bytes p = PointData({pivot});
    data.insert(data.end(), p.begin(), p.end());
    PutName(data, "");
    return Chunk("LAYR", data);
  }
  Lwo2Builder& Points(const std::vector<Vec3f>& points) { return Chunk("PNTS", PointData(points)); }
  Lwo2Builder& Polygons(std::string_view type, const std::vector<Lwo2Polygon>& polygons,
                        bool wideIndices = false) {
    return Chunk("POLS", Lwo2PolygonData(type, polygons, wideIndices));
  }
  Lwo2Builder& PolygonTags(std::string_view type,
                           const std::vector<std::pair<std::uint32_t, std::uint16_t>>& tags) {
    return Chunk("PTAG", PolygonTagData(type, tags));
  }
  Lwo2Builder& Surface(std::string_view name, const std::vector<SurfaceEntry>& entries,
                       std::string_view source = "") {
    return Chunk("SURF", Lwo2SurfaceData(name, entries, source));
  }
  // An LWO3 surface: FORM ... SURF.
  Lwo2Builder& NestedSurface(std::string_view name, const std::vector<SurfaceEntry>& entries) {
    return Chunk("FORM", Lwo3SurfaceData(name, entries));
  }

  // The file: "FORM", the size of what follows, the form type, the chunks.
  Bytes Build(std::string_view formType = "LWO2") const {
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
