// The model store written as JSON, with shortest round-trip numbers.
#include "model/model_json.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace krovane {
namespace {

// Non-finite values print as null because JSON has no NaN or infinity. Finite ones go through
// std::to_chars without a precision, which gives the shortest text that reads back to the same
// value of the argument's own type, so a float colour 0.1f prints as 0.1 rather than as a long
// double expansion.
template <typename Float>
void AppendNumber(std::string& out, Float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, error == std::errc() ? end : buffer);
}

void AppendInteger(std::string& out, long long value) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, error == std::errc() ? end : buffer);
}

// The bytes as Latin-1 characters in a JSON string.
void AppendLatin1String(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c > 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

template <typename Float>
void AppendArray(std::string& out, const Float* values, int count) {
  out += '[';
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ", ";
    AppendNumber(out, values[i]);
  }
  out += ']';
}

void AppendPoint(std::string& out, const ModelPoint& p) {
  const double xyz[3] = {p.x, p.y, p.z};
  AppendArray(out, xyz, 3);
}

void AppendSurface(std::string& out, const ModelSurface& s) {
  out += "{\"name\": ";
  // strnlen stops at the 64-byte array size, so a name that fills the array with no terminating
  // zero still yields at most 64 bytes.
  AppendLatin1String(out, std::string_view(s.name, strnlen(s.name, sizeof s.name)));
  out += ", \"colour\": ";
  AppendArray(out, s.colour, 4);
  out += ", \"specular\": ";
  AppendNumber(out, s.specular);
  out += ", \"glossiness\": ";
  AppendNumber(out, s.glossiness);
  out += '}';
}

void AppendExtents(std::string& out, const ModelExtents& e) {
  // The six extreme points go out in a fixed key order. Each is followed by a comma, so the spans
  // that come after need no separator check.
  const std::pair<const char*, const ModelPoint*> points[] = {{"maxX", &e.maxX}, {"minX", &e.minX},
                                                              {"maxY", &e.maxY}, {"minY", &e.minY},
                                                              {"maxZ", &e.maxZ}, {"minZ", &e.minZ}};
  out += '{';
  for (const auto& [name, point] : points) {
    out += '"';
    out += name;
    out += "\": ";
    AppendPoint(out, *point);
    out += ", ";
  }
  out += "\"spanX\": ";
  AppendNumber(out, e.spanX);
  out += ", \"spanY\": ";
  AppendNumber(out, e.spanY);
  out += ", \"spanZ\": ";
  AppendNumber(out, e.spanZ);
  out += '}';
}

void AppendPolygon(std::string& out, const ModelStore& model, const ModelPolygon& p) {
  out += "{\"vertexCount\": ";
  AppendInteger(out, p.vertexCount);
  out += ", \"pointIndices\": [";
  const std::uint32_t* indices = model.CornerPoints(p);
  for (std::uint32_t i = 0; i < p.vertexCount; ++i) {
    if (i > 0) out += ", ";
    AppendInteger(out, indices[i]);
  }
  out += "], \"surfaceIndex\": ";
  AppendInteger(out, p.surfaceIndex);
  out += ", \"faceNormal\": ";
  // faceNormal is kept only for polygons of three or more corners, so smaller ones print null.
  if (p.vertexCount >= 3) {
    AppendPoint(out, p.faceNormal);
  } else {
    out += "null";
  }
  out += ", \"cornerNormals\": ";
  // Corner normals exist only after a rebuild has filled cornerNormals; before that every polygon
  // prints null here.
  if (const ModelNormal* normals = model.CornerNormals(p)) {
    out += '[';
    for (std::uint32_t i = 0; i < p.vertexCount; ++i) {
      if (i > 0) out += ", ";
      AppendPoint(out, normals[i]);
    }
    out += ']';
  } else {
    out += "null";
  }
  out += '}';
}

}  // namespace

std::string ModelToJson(const ModelStore& model, double boundingRadius, bool polygonList) {
  std::string out;
  // Reserves a rough size up front: 512 bytes, plus 160 per surface, plus 400 per polygon when the
  // list is wanted, with the polygon count widened to size_t before multiplying. For example, 2
  // surfaces and 100 listed polygons reserve 512 + 320 + 40000 = 40832 bytes; longer output still
  // grows the string.
  out.reserve(512 + model.surfaceCount * 160u +
              (polygonList ? std::size_t{model.polygonCount} * 400u : 0u));
  out += "{\"points\": ";
  AppendInteger(out, model.pointCount);
  out += ", \"polygons\": ";
  AppendInteger(out, model.polygonCount);
  out += ", \"surfaces\": [";
  for (std::uint32_t i = 0; i < model.surfaceCount; ++i) {
    if (i > 0) out += ", ";
    AppendSurface(out, model.surfaces[i]);
  }
  out += "], \"extents\": ";
  AppendExtents(out, model.extents);
  out += ", \"boundingRadius\": ";
  AppendNumber(out, boundingRadius);
  // The polygon list is appended last and only on request, since it grows with the polygon count.
  if (polygonList) {
    out += ", \"polygonList\": [";
    for (std::uint32_t i = 0; i < model.polygonCount; ++i) {
      if (i > 0) out += ", ";
      AppendPolygon(out, model, model.polygons[i]);
    }
    out += ']';
  }
  out += '}';
  return out;
}

}  // namespace krovane
