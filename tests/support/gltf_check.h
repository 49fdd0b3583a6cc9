// Checks of exported glTF files: the Khronos validator (run with node), a
// read-back with tinygltf, and the primitive counts a model should give.
#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "model/model_store.h"

namespace krovane::test {

// Empty when node and the validator that scripts/deps installs are there;
// otherwise why not (for GTEST_SKIP).
std::string ValidatorMissing();

struct Validation {
  int errors = -1;  // -1: the file was not validated
  int warnings = -1;
  std::string report;  // the validator's lines about the file
};

// Validates the files in one run of the validator; scratchDir must exist.
std::map<std::string, Validation> ValidateGltf(const std::vector<std::string>& files,
                                               const std::string& scratchDir);

// Reads a .glb or .gltf file; returns an empty string or tinygltf's errors.
std::string LoadGltf(const std::string& path, tinygltf::Model& model);

struct PrimitiveCounts {
  std::size_t triangles = 0;
  std::size_t lines = 0;
  std::size_t points = 0;
  bool operator==(const PrimitiveCounts&) const = default;
};

// What the viewer draws: corners - 2 triangles for each polygon of 3 or more
// corners, a line per 2-corner polygon, a point per 1-corner polygon.
PrimitiveCounts DrawnCounts(const ModelStore& model);

// What a glTF model holds, over every primitive of every mesh.
PrimitiveCounts FileCounts(const tinygltf::Model& model);

// Element i of an accessor of floats (VEC3 or SCALAR) or unsigned integers,
// as double; reads through the buffer view, checked against the buffer.
std::vector<double> AccessorValues(const tinygltf::Model& model, int accessor);

}  // namespace krovane::test
