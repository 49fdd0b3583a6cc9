// Export of the model store to glTF 2.0, as a binary .glb or a .gltf text file.
//
//   GltfExportOptions options;
//   options.format = *GltfFormatForPath(path);  // checked by the caller
//   options.normals = settings.smooth ? GltfNormals::kCorner : GltfNormals::kFace;
//   std::string error = ExportGltf(model, path, options);
//   if (!error.empty()) tell the user "error"
//
// The file holds one mesh on one node in scene 0. Every surface that polygons
// use becomes a material, and its polygons become up to three primitives:
// triangles (each polygon of 3 or more corners fanned from its first corner,
// as GL draws the display list's GL_POLYGON), lines (2-corner polygons) and
// points (1-corner polygons). Coordinates are the store's (the file's z
// negated, which makes them right-handed with y up, as glTF's are); the
// triangles turn counter-clockwise towards the side the viewer draws and
// lights, so another program culls and shades the same side.
#pragma once

#include <optional>
#include <string>

#include "model/model_store.h"

namespace krovane {

enum class GltfFormat {
  kBinary,  // .glb: the JSON and the buffer in one binary container
  kText,    // .gltf: JSON with the buffer embedded as a base64 data: URI
};

// The format a file name asks for by its extension, .glb or .gltf in any
// case; nothing for any other name.
std::optional<GltfFormat> GltfFormatForPath(const std::string& path);

// Which normals the triangles carry, as the display list picks them.
enum class GltfNormals {
  kCorner,  // smooth shading: the corner normals of the last rebuild
  kFace,    // flat shading: each polygon's face normal, negated as drawn
};

struct GltfExportOptions {
  GltfFormat format = GltfFormat::kBinary;
  GltfNormals normals = GltfNormals::kCorner;
};

// The file's bytes for the model, or an error text (and no bytes) when the
// model cannot be exported: it has no polygon with a corner, a point used by
// a polygon is not a finite number, or the data outgrow what a glTF file can
// address. With kCorner and no corner normals yet, the face normals are used,
// as the display list does. Polygons whose corners name points outside the
// store are left out. Safe on any store; throws std::bad_alloc when memory
// runs out.
std::string EncodeGltf(const ModelStore& model, const GltfExportOptions& options,
                       std::string& bytes);

// Encodes the model and writes it to path (replacing a file there). Returns
// an empty string on success, otherwise a message for the user ("The object
// has no polygons to export.", "Cannot write PATH: REASON."); a file that
// could not be written completely is removed.
std::string ExportGltf(const ModelStore& model, const std::string& path,
                       const GltfExportOptions& options);

}  // namespace krovane
