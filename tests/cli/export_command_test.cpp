// krovane --export, run as the built executable: exit status, messages, and
// the file it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/gltf_check.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/run_krovane.h"
#include "tests/support/test_paths.h"

namespace krovane {
namespace {

using test::LwobBuilder;

// Each test gets its own fresh temporary directory, which holds every file written and is passed
// to RunKrovane; TearDown deletes it, so no state carries from one test to the next.
class ExportCommand : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "krovane-export-XXXXXX").string();
    // mkdtemp overwrites the trailing XXXXXX of the buffer in place, so after it succeeds pattern
    // names the created directory; a null result stops SetUp before dir_ is set.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // remove_all also takes whatever the program itself wrote into the directory.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const test::Bytes& bytes) {
    const std::string path = dir_ + "/" + name;
    // The unnamed ofstream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before any run reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  test::ProgramResult Run(const std::vector<std::string>& args) {
    // Prefixing --export here lets every case list only the output path, the options and the
    // input.
    std::vector<std::string> all = {"--export"};
    all.insert(all.end(), args.begin(), args.end());
    return test::RunKrovane(all, dir_);
  }
  // The normals of the file's first primitive.
  std::vector<double> Normals(const std::string& path) {
    // EXPECT rather than ASSERT because this helper returns a value; a failed load leaves the
    // meshes empty and the next line returns an empty vector.
    tinygltf::Model model;
    EXPECT_EQ(test::LoadGltf(path, model), "");
    if (model.meshes.empty()) return {};
    // at() throws std::out_of_range when the first mesh has no primitive or its primitive has no
    // NORMAL attribute.
    return test::AccessorValues(model, model.meshes[0].primitives.at(0).attributes.at("NORMAL"));
  }

  std::string dir_;
};

const std::string kKnot = test::SourcePath("samples/knot.lwo");

TEST_F(ExportCommand, WritesBothContainers) {
  const std::string glb = dir_ + "/knot.glb", gltf = dir_ + "/knot.gltf";
  // The two runs differ only in the extension of the output name, so any difference between the
  // files comes from the container form.
  for (const std::string& out : {glb, gltf}) {
    const test::ProgramResult r = Run({out, kKnot});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  tinygltf::Model a, b;
  ASSERT_EQ(test::LoadGltf(glb, a), "");
  ASSERT_EQ(test::LoadGltf(gltf, b), "");
  // Equal counts show both containers describe the same mesh.
  EXPECT_EQ(test::FileCounts(a), test::FileCounts(b));
  // More than 1000 triangles shows the knot's geometry was written, not an empty mesh.
  EXPECT_GT(test::FileCounts(a).triangles, 1000u);
  // The text form carries its buffer inside: nothing else was written.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
}

// --flat gives each face its own normal; --edge-angle 0 smooths nothing,
// which on the knot's curved tube is not what the start-up threshold does.
TEST_F(ExportCommand, FlatAndEdgeAngleChangeTheNormals) {
  const std::string smooth = dir_ + "/smooth.glb", flat = dir_ + "/flat.glb",
                    sharp = dir_ + "/sharp.glb";
  ASSERT_EQ(Run({smooth, kKnot}).status, 0);
  ASSERT_EQ(Run({flat, "--flat", kKnot}).status, 0);
  ASSERT_EQ(Run({sharp, "--edge-angle", "0", kKnot}).status, 0);
  const std::vector<double> s = Normals(smooth), f = Normals(flat), e = Normals(sharp);
  // Only inequality is checked: any change to the smoothed normals passes, whatever the exact
  // values.
  EXPECT_NE(s, f);
  EXPECT_NE(s, e);
}

TEST_F(ExportCommand, RefusalsExitWithOne) {
  // Five text bytes, with no IFF header at all.
  const std::string notAnObject = Write("text.lwo", {'h', 'e', 'l', 'l', 'o'});
  // A single point and an empty polygon list: a readable object with no faces.
  const std::string noPolygons =
      Write("points.lwo", LwobBuilder().Points({{0, 0, 0}}).Polygons({}).Build());
  // The last case writes into the subdirectory "none", which is never created, so only the write
  // step can fail.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{dir_ + "/a.glb", notAnObject}, "Try a LightWave Object File"},
      {{dir_ + "/a.glb", dir_ + "/missing.lwo"}, "cannot open"},
      {{dir_ + "/a.glb", noPolygons}, "The object has no polygons to export."},
      {{dir_ + "/none/a.glb", kKnot}, "Cannot write " + dir_ + "/none/a.glb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const test::ProgramResult r = Run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The first three cases aim at dir_/a.glb; its absence shows those refusals stop before any
  // output file is created.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/a.glb"));
}

TEST_F(ExportCommand, UsageErrors) {
  const std::string out = dir_ + "/a.glb";
  // In order: no arguments, an output with no input, an .obj output, --edge-angle with a path
  // instead of a number, 200 degrees, an option export does not take, and two inputs.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {out},
      {dir_ + "/a.obj", kKnot},
      {out, "--edge-angle", kKnot},
      {out, "--edge-angle", "200", kKnot},
      {out, "--smooth", kKnot},
      {out, kKnot, kKnot},
  };
  for (const auto& args : cases) {
    const test::ProgramResult r = Run(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: krovane --export"), std::string::npos) << r.err;
  }
  // No usage error leaves the output file behind.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace krovane
