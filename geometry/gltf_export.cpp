// Export of the model store to glTF 2.0, written with tinygltf.
#include "geometry/gltf_export.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/normal_smoother.h"

namespace krovane {

namespace {

constexpr int kModePoints = TINYGLTF_MODE_POINTS;
constexpr int kModeLines = TINYGLTF_MODE_LINE;
constexpr int kModeTriangles = TINYGLTF_MODE_TRIANGLES;

// The binary container counts its length in 32 bits; keeping the buffer
// under 2 GiB leaves room for the JSON in either format.
constexpr std::uint64_t kMaxBufferBytes = std::uint64_t{1} << 31;

constexpr char kNoPolygons[] = "The object has no polygons to export.";
constexpr char kNotFinite[] =
    "The object has points whose coordinates are not numbers; they cannot be exported.";
constexpr char kTooLarge[] = "The object is too large for a glTF file.";

// A vertex of one primitive: a point and the bits of its normal. Corners
// that agree in both share one vertex, so the mesh stays connected where the
// shading is.
struct VertexKey {
  std::uint32_t point = 0;
  std::uint32_t normal[3] = {0, 0, 0};
  bool operator==(const VertexKey& o) const {
    return point == o.point && normal[0] == o.normal[0] && normal[1] == o.normal[1] &&
           normal[2] == o.normal[2];
  }
};

struct VertexKeyHash {
  std::size_t operator()(const VertexKey& k) const {
    std::uint64_t h = k.point;
    for (std::uint32_t n : k.normal) h = (h ^ n) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// One primitive while it is gathered: its vertices and its indices.
struct PrimitiveData {
  explicit PrimitiveData(int primitiveMode) : mode(primitiveMode) {}

  int mode;
  std::vector<float> positions;  // x, y, z per vertex
  std::vector<float> normals;    // x, y, z per vertex; triangles only
  std::vector<std::uint32_t> indices;
  std::unordered_map<VertexKey, std::uint32_t, VertexKeyHash> vertexOf;

  std::uint32_t Vertex(const ModelPoint& point, std::uint32_t pointIndex, const float* normal) {
    VertexKey key;
    key.point = pointIndex;
    if (normal) std::memcpy(key.normal, normal, sizeof key.normal);
    const auto [it, added] =
        vertexOf.try_emplace(key, static_cast<std::uint32_t>(positions.size() / 3));
    if (added) {
      positions.insert(positions.end(), {static_cast<float>(point.x), static_cast<float>(point.y),
                                         static_cast<float>(point.z)});
      if (normal) normals.insert(normals.end(), normal, normal + 3);
    }
    return it->second;
  }
  std::size_t VertexCount() const { return positions.size() / 3; }
};

// The primitives of one surface (the default surface has the index
// surfaceCount).
struct SurfaceGroup {
  std::uint32_t surface = 0;
  PrimitiveData triangles{kModeTriangles};
  PrimitiveData lines{kModeLines};
  PrimitiveData points{kModePoints};
};

bool IsFinite(const ModelPoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// v scaled to unit length in single precision; false when it has no
// direction (zero or not finite).
bool UnitFloat(const ModelNormal& v, float out[3]) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  out[0] = static_cast<float>(v.x / length);
  out[1] = static_cast<float>(v.y / length);
  out[2] = static_cast<float>(v.z / length);
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

// glTF wants a unit normal at every vertex, but the viewer can hold zero
// normals (corners on one line, a polygon without area). Such a corner gets
// the polygon's own direction from all its corners (the smoother's face
// normal, which faces the drawn side), and a polygon without any direction
// gets +z: it covers no area, so the choice cannot be seen.
void FallbackNormal(const ModelStore& model, const ModelPolygon& polygon, float out[3]) {
  std::vector<ModelPoint> corners(polygon.vertexCount);
  for (std::uint32_t j = 0; j < polygon.vertexCount; ++j) {
    corners[j] = model.points[model.cornerPoints[polygon.firstCorner + j]];
  }
  const ModelNormal n = SmootherFaceNormal(static_cast<int>(corners.size()), corners.data());
  if (!UnitFloat(n, out)) {
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = 1.0f;
  }
}

// Text for a JSON string: the bytes as they are when they are UTF-8,
// otherwise read as Latin-1 (LightWave's names are 8-bit text).
std::string NameText(const char* name, std::size_t capacity) {
  const std::size_t length = strnlen(name, capacity);
  const auto* bytes = reinterpret_cast<const unsigned char*>(name);
  bool utf8 = true;
  for (std::size_t i = 0; i < length && utf8;) {
    const unsigned char c = bytes[i];
    std::size_t extra = 0;
    std::uint32_t minimum = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      minimum = 0x10000;
    } else {
      utf8 = false;
      break;
    }
    if (length - i <= extra) {
      utf8 = false;
      break;
    }
    std::uint32_t code = c & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) utf8 = false;
      code = (code << 6) | (bytes[i + k] & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) utf8 = false;
    i += extra + 1;
  }
  if (utf8) return std::string(name, length);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// A colour channel as the screen shows it (0..1) as the linear value glTF's
// factors hold: the sRGB transfer function undone.
double SrgbToLinear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The material of a surface. LightWave's surface colour is scaled by its
// diffuse level; that product (clamped to 0..1) is what the screen shows at
// full light, so the base colour is its linear value, opaque. The surface
// is a dielectric (metallic 0). The glossiness is a Phong exponent n; the
// roughness r whose microfacet lobe matches it is (2 / (n + 2))^(1/4), so 0
// (no GLOS) gives 1, 16 gives 0.58, 64 gives 0.42, 256 gives 0.30 and 1024
// gives 0.21. The specular level goes into KHR_materials_specular's
// specularFactor (clamped to 0..1; left out at 1, the extension's default),
// so a surface without SPEC has no highlight where the extension is known.
tinygltf::Material SurfaceMaterial(const ModelSurface& surface, bool isDefault) {
  tinygltf::Material m;
  m.name = isDefault ? std::string("Default") : NameText(surface.name, sizeof surface.name);
  const double diffuse = std::clamp(static_cast<double>(surface.colour[3]), 0.0, 1.0);
  auto channel = [&](int i) {
    const double c = static_cast<double>(surface.colour[i]) * diffuse;
    return SrgbToLinear(std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : 1.0);
  };
  m.pbrMetallicRoughness.baseColorFactor = {channel(0), channel(1), channel(2), 1.0};
  m.pbrMetallicRoughness.metallicFactor = 0.0;
  const double glossiness = static_cast<double>(surface.glossiness);
  m.pbrMetallicRoughness.roughnessFactor = glossiness > 0.0 && std::isfinite(glossiness)
                                               ? std::pow(2.0 / (glossiness + 2.0), 0.25)
                                               : 1.0;
  const double specular = static_cast<double>(surface.specular);
  const double specularFactor = std::isfinite(specular) ? std::clamp(specular, 0.0, 1.0) : 0.0;
  if (specularFactor < 1.0) {
    tinygltf::Value::Object extension;
    extension["specularFactor"] = tinygltf::Value(specularFactor);
    m.extensions["KHR_materials_specular"] = tinygltf::Value(std::move(extension));
  }
  return m;
}

// Appends bytes to the buffer, padded with zeros to a multiple of 4.
void Append(std::vector<unsigned char>& buffer, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), bytes, bytes + size);
  buffer.resize((buffer.size() + 3) & ~std::size_t{3}, 0);
}

// Adds a buffer view over the bytes and an accessor over the view; returns
// the accessor's index.
int AddAccessor(tinygltf::Model& out, const void* data, std::size_t size, int target,
                int componentType, int type, std::size_t count) {
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = out.buffers[0].data.size();
  view.byteLength = size;
  view.target = target;
  Append(out.buffers[0].data, data, size);
  out.bufferViews.push_back(std::move(view));

  tinygltf::Accessor accessor;
  accessor.bufferView = static_cast<int>(out.bufferViews.size() - 1);
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = count;
  out.accessors.push_back(std::move(accessor));
  return static_cast<int>(out.accessors.size() - 1);
}

// The buffer bytes a primitive takes, padding included.
std::uint64_t PrimitiveBytes(const PrimitiveData& p) {
  const std::uint64_t indexSize = p.VertexCount() < 0xFFFF ? 2 : 4;
  const auto padded = [](std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; };
  return padded(p.positions.size() * std::uint64_t{4}) +
         padded(p.normals.size() * std::uint64_t{4}) + padded(p.indices.size() * indexSize);
}

void AddPrimitive(tinygltf::Model& out, const PrimitiveData& p, int material) {
  tinygltf::Primitive primitive;
  primitive.mode = p.mode;
  primitive.material = material;

  const std::size_t vertexCount = p.VertexCount();
  const int position = AddAccessor(out, p.positions.data(), p.positions.size() * sizeof(float),
                                   TINYGLTF_TARGET_ARRAY_BUFFER, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                   TINYGLTF_TYPE_VEC3, vertexCount);
  std::vector<double> minimum(3, 0.0), maximum(3, 0.0);
  for (int axis = 0; axis < 3; ++axis) {
    float low = p.positions[axis], high = p.positions[axis];
    for (std::size_t v = 1; v < vertexCount; ++v) {
      low = std::min(low, p.positions[v * 3 + axis]);
      high = std::max(high, p.positions[v * 3 + axis]);
    }
    minimum[axis] = low;
    maximum[axis] = high;
  }
  out.accessors[position].minValues = std::move(minimum);
  out.accessors[position].maxValues = std::move(maximum);
  primitive.attributes["POSITION"] = position;

  if (!p.normals.empty()) {
    primitive.attributes["NORMAL"] = AddAccessor(
        out, p.normals.data(), p.normals.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER,
        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertexCount);
  }

  // 16-bit indices while every index stays below 65535, which marks a
  // primitive restart and may not be used.
  if (vertexCount < 0xFFFF) {
    std::vector<std::uint16_t> narrow(p.indices.begin(), p.indices.end());
    primitive.indices =
        AddAccessor(out, narrow.data(), narrow.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER,
                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, narrow.size());
  } else {
    primitive.indices = AddAccessor(
        out, p.indices.data(), p.indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER,
        TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, p.indices.size());
  }
  out.meshes[0].primitives.push_back(std::move(primitive));
}

// Whether every corner of the polygon names a point of the store.
bool CornersInStore(const ModelStore& model, const ModelPolygon& polygon) {
  if (!model.cornerPoints || !model.points) return false;
  if (std::uint64_t{polygon.firstCorner} + polygon.vertexCount > model.cornerCount) return false;
  for (std::uint32_t j = 0; j < polygon.vertexCount; ++j) {
    if (model.cornerPoints[polygon.firstCorner + j] >= model.pointCount) return false;
  }
  return true;
}

}  // namespace

std::optional<GltfFormat> GltfFormatForPath(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "glb") return GltfFormat::kBinary;
  if (extension == "gltf") return GltfFormat::kText;
  return {};
}

std::string EncodeGltf(const ModelStore& model, const GltfExportOptions& options,
                       std::string& bytes) {
  bytes.clear();
  const bool cornerNormals = options.normals == GltfNormals::kCorner && model.cornerNormals;

  // Gather the primitives, surface by surface, in the order polygons first
  // use a surface; sorted by surface afterwards.
  std::vector<SurfaceGroup> groups;
  std::unordered_map<std::uint32_t, std::size_t> groupOf;
  std::vector<std::uint32_t> corners;
  const std::uint32_t polygonCount = model.polygons ? model.polygonCount : 0;
  for (std::uint32_t i = 0; i < polygonCount; ++i) {
    const ModelPolygon& polygon = model.polygons[i];
    if (polygon.vertexCount == 0 || !CornersInStore(model, polygon)) continue;
    for (std::uint32_t j = 0; j < polygon.vertexCount; ++j) {
      if (!IsFinite(model.points[model.cornerPoints[polygon.firstCorner + j]])) return kNotFinite;
    }
    const std::uint32_t surface = std::min(polygon.surfaceIndex, model.surfaceCount);
    auto [slot, added] = groupOf.try_emplace(surface, groups.size());
    if (added) groups.emplace_back().surface = surface;
    SurfaceGroup& group = groups[slot->second];

    const std::uint32_t first = polygon.firstCorner;
    if (polygon.vertexCount <= 2) {
      PrimitiveData& p = polygon.vertexCount == 1 ? group.points : group.lines;
      for (std::uint32_t j = 0; j < polygon.vertexCount; ++j) {
        const std::uint32_t point = model.cornerPoints[first + j];
        p.indices.push_back(p.Vertex(model.points[point], point, nullptr));
      }
      continue;
    }

    // The normals the display list gives the corners.
    PrimitiveData& p = group.triangles;
    corners.clear();
    bool fallbackMade = false;
    float fallback[3] = {0.0f, 0.0f, 1.0f};
    for (std::uint32_t j = 0; j < polygon.vertexCount; ++j) {
      const std::uint32_t point = model.cornerPoints[first + j];
      const ModelNormal& f = polygon.faceNormal;
      const ModelNormal drawn =
          cornerNormals ? model.cornerNormals[first + j] : ModelNormal{-f.x, -f.y, -f.z};
      float normal[3];
      if (!UnitFloat(drawn, normal)) {
        if (!fallbackMade) FallbackNormal(model, polygon, fallback);
        fallbackMade = true;
        std::memcpy(normal, fallback, sizeof normal);
      }
      corners.push_back(p.Vertex(model.points[point], point, normal));
    }
    // GL fans GL_POLYGON from its first corner; the viewer's front faces
    // turn clockwise (glFrontFace(GL_CW)) and glTF's counter-clockwise, so
    // each triangle of the fan is written the other way round.
    for (std::size_t j = 1; j + 1 < corners.size(); ++j) {
      p.indices.insert(p.indices.end(), {corners[0], corners[j + 1], corners[j]});
    }
  }
  if (groups.empty()) return kNoPolygons;
  std::sort(groups.begin(), groups.end(),
            [](const SurfaceGroup& a, const SurfaceGroup& b) { return a.surface < b.surface; });

  std::uint64_t bufferBytes = 0;
  for (const SurfaceGroup& g : groups) {
    for (const PrimitiveData* p : {&g.triangles, &g.lines, &g.points}) {
      bufferBytes += PrimitiveBytes(*p);
    }
  }
  if (bufferBytes > kMaxBufferBytes) return kTooLarge;

  tinygltf::Model out;
  out.asset.version = "2.0";
  out.asset.generator = "Krovane";
  out.buffers.emplace_back();
  out.buffers[0].data.reserve(static_cast<std::size_t>(bufferBytes));
  out.meshes.emplace_back();
  bool specularUsed = false;
  for (SurfaceGroup& g : groups) {
    const bool isDefault = g.surface >= model.surfaceCount;
    out.materials.push_back(SurfaceMaterial(model.Surface(g.surface), isDefault));
    specularUsed = specularUsed || !out.materials.back().extensions.empty();
    const int material = static_cast<int>(out.materials.size() - 1);
    for (PrimitiveData* p : {&g.triangles, &g.lines, &g.points}) {
      if (p->indices.empty()) continue;
      p->vertexOf = {};  // the lookup is done with; free it before the buffer grows
      AddPrimitive(out, *p, material);
      *p = PrimitiveData(p->mode);
    }
  }
  if (specularUsed) out.extensionsUsed.push_back("KHR_materials_specular");

  tinygltf::Node node;
  node.mesh = 0;
  out.nodes.push_back(std::move(node));
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  out.scenes.push_back(std::move(scene));
  out.defaultScene = 0;

  std::ostringstream stream;
  tinygltf::TinyGLTF writer;
  const bool binary = options.format == GltfFormat::kBinary;
  if (!writer.WriteGltfSceneToStream(&out, stream, /*prettyPrint=*/!binary, binary) || !stream) {
    return "The glTF data could not be put together.";
  }
  bytes = std::move(stream).str();
  return {};
}

std::string ExportGltf(const ModelStore& model, const std::string& path,
                       const GltfExportOptions& options) {
  std::string bytes;
  if (std::string error = EncodeGltf(model, options, bytes); !error.empty()) return error;

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "Cannot write " + path + ": " + std::strerror(errno) + ".";
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const std::string reason = std::strerror(written ? errno : writeErrno);
    std::remove(path.c_str());
    return "Cannot write " + path + ": " + reason + ".";
  }
  return {};
}

}  // namespace krovane
