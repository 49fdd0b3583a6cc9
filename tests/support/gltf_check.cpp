// Checks of exported glTF files.
#include "tests/support/gltf_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "tests/support/run_krovane.h"
#include "tests/support/test_paths.h"

namespace krovane::test {

std::string ValidatorMissing() {
  const std::string node = KROVANE_NODE;
  // An empty path, or one containing NOTFOUND, counts as node being absent.
  if (node.empty() || node.find("NOTFOUND") != std::string::npos) {
    return "node is not installed (scripts/deps installs it)";
  }
  const std::string package =
      std::string(KROVANE_GLTF_VALIDATOR_DIR) + "/node_modules/gltf-validator/package.json";
  if (!std::filesystem::exists(package)) {
    return "the glTF validator is not in " + std::string(KROVANE_GLTF_VALIDATOR_DIR) +
           " (scripts/deps installs it)";
  }
  return {};
}

std::map<std::string, Validation> ValidateGltf(const std::vector<std::string>& files,
                                               const std::string& scratchDir) {
  // One node run checks every file: the script comes first, then the validator folder, then the
  // file paths.
  std::vector<std::string> args = {SourcePath("tests/support/validate_gltf.js"),
                                   KROVANE_GLTF_VALIDATOR_DIR};
  args.insert(args.end(), files.begin(), files.end());
  const ProgramResult run = RunProgram(KROVANE_NODE, args, scratchDir);
  // A nonzero exit adds a failure, but the output is still parsed, so partial results come back.
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::map<std::string, Validation> results;
  std::istringstream lines(run.out);
  std::string line;
  Validation* current = nullptr;
  // Each line of the form "ERRORS e WARNINGS w path" starts a file's entry, and the lines after
  // it, up to the next such line, go into that file's report; lines before the first such line are
  // dropped.
  while (std::getline(lines, line)) {
    int errors = 0, warnings = 0;
    // %4095[^\n] takes the rest of the line as the path, spaces included, within the 4096-byte
    // buffer.
    char file[4096];
    if (std::sscanf(line.c_str(), "ERRORS %d WARNINGS %d %4095[^\n]", &errors, &warnings, file) ==
        3) {
      current = &results[file];
      current->errors = errors;
      current->warnings = warnings;
    } else if (current) {
      current->report += line + "\n";
    }
  }
  return results;
}

std::string LoadGltf(const std::string& path, tinygltf::Model& model) {
  tinygltf::TinyGLTF loader;
  std::string error, warning;
  // Only a path ending in ".glb", in exactly that case, goes to the binary loader; any other path
  // is read as JSON text.
  const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                         : loader.LoadASCIIFromFile(&model, &error, &warning, path);
  // "not read" stands in for an empty loader error, so a failure never returns the empty string
  // that means success.
  if (!ok) return error.empty() ? "not read" : error;
  return {};
}

PrimitiveCounts DrawnCounts(const ModelStore& model) {
  PrimitiveCounts counts;
  for (std::uint32_t i = 0; i < model.polygonCount; ++i) {
    const std::uint32_t corners = model.polygons[i].vertexCount;
    // This is a fan count: a pentagon gives 3 triangles, and a polygon with 0 corners adds
    // nothing.
    if (corners >= 3) counts.triangles += corners - 2;
    if (corners == 2) ++counts.lines;
    if (corners == 1) ++counts.points;
  }
  return counts;
}

PrimitiveCounts FileCounts(const tinygltf::Model& model) {
  PrimitiveCounts counts;
  for (const tinygltf::Mesh& mesh : model.meshes) {
    for (const tinygltf::Primitive& p : mesh.primitives) {
      // Without indices the primitive's vertex count comes from its POSITION accessor; at() throws
      // if that attribute is absent.
      const std::size_t n = p.indices >= 0 ? model.accessors[p.indices].count
                                           : model.accessors[p.attributes.at("POSITION")].count;
      // Integer division drops leftovers, so 7 indices give 2 triangles; modes other than these
      // three are not counted.
      if (p.mode == TINYGLTF_MODE_TRIANGLES) counts.triangles += n / 3;
      if (p.mode == TINYGLTF_MODE_LINE) counts.lines += n / 2;
      if (p.mode == TINYGLTF_MODE_POINTS) counts.points += n;
    }
  }
  return counts;
}

std::vector<double> AccessorValues(const tinygltf::Model& model, int index) {
  const tinygltf::Accessor& a = model.accessors.at(index);
  const tinygltf::BufferView& view = model.bufferViews.at(a.bufferView);
  const std::vector<unsigned char>& data = model.buffers.at(view.buffer).data;
  // Only VEC3 is read as three components; every other type is read as one.
  const std::size_t components = a.type == TINYGLTF_TYPE_VEC3 ? 3 : 1;
  const std::size_t size = tinygltf::GetComponentSizeInBytes(a.componentType);
  const std::size_t begin = view.byteOffset + a.byteOffset;
  // Elements are read back to back, without a byte stride; for example, 4 VEC3 floats need 4*3*4 =
  // 48 bytes.
  const std::size_t bytes = a.count * components * size;
  // Either bound failing marks the test as failed, but only the buffer bound stops the read and
  // returns an empty vector.
  EXPECT_LE(begin + bytes, data.size());
  EXPECT_LE(a.byteOffset + bytes, view.byteLength);
  std::vector<double> values;
  if (begin + bytes > data.size()) return values;
  for (std::size_t i = 0; i < a.count * components; ++i) {
    const unsigned char* at = data.data() + begin + i * size;
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
      float f;
      std::memcpy(&f, at, 4);
      values.push_back(f);
    } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      std::uint16_t u;
      std::memcpy(&u, at, 2);
      values.push_back(u);
    } else {
      std::uint32_t u;
      std::memcpy(&u, at, 4);
      values.push_back(u);
    }
  }
  return values;
}

}  // namespace krovane::test
