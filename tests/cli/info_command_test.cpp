// krovane --info, run as the built executable on files the tests write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/framing.h"
#include "geometry/normals.h"
#include "model/model_json.h"
#include "tests/support/lwo2_builder.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/read_object.h"
#include "tests/support/run_krovane.h"
#include "tests/support/test_paths.h"
#include "view/render_settings.h"

namespace krovane {
namespace {

using test::Colr;
using test::Diff;
using test::LwobBuilder;

using RunResult = test::ProgramResult;

// Same fixture pattern as the export tests, but dir_ is a std::filesystem::path, so fixtures are
// joined with operator/ and converted to strings where a std::string is needed.
class InfoCommand : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "krovane-info-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the bytes verbatim in binary mode; the temporary stream closes at the end of the
  // statement, before the returned path is used.
  std::string WriteFixture(const std::string& name, const test::Bytes& bytes) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // Runs krovane with the arguments.
  RunResult Run(const std::vector<std::string>& args) { return test::RunKrovane(args, dir_); }

  std::filesystem::path dir_;
};

// Two faces meeting at 60 degrees: the start-up threshold 0.51 keeps their
// shared corners apart, an edge angle of 130 degrees smooths them.
test::Bytes FoldedObject() {
  // Surface numbers in Polygons start at 1: the polygon on surface 1 prints as surfaceIndex 0. The
  // third polygon has only two points, {3, 2}, and so gets a null faceNormal. "Quote\"d" carries a
  // double quote that the JSON writer must escape. Colr(255, 128, 0) with Diff(256) prints as
  // colour [1, 0.5019608, 0, 1.0039216], that is 255/255, 128/255, 0 and 256/255.
  return LwobBuilder()
      .SurfaceNames({"Caf\xE9", "Quote\"d"})
      .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -0.5f, -0.8660254f}})
      .Polygons({{{0, 1, 2}, 1}, {{1, 0, 3}, 2}, {{3, 2}, 1}})
      .Surface("Caf\xE9", {Colr(255, 128, 0), Diff(256)})
      .Build();
}

// What the command must print: the file loaded in this process as the
// command-line load does.
std::string ExpectedJson(const test::Bytes& bytes, float threshold, bool polygonList) {
  // ReadObject must report 1 before the normals are rebuilt, or the expected text would come from
  // an object the command never loads.
  auto r = test::ReadObject(bytes);
  EXPECT_EQ(r.result, 1);
  // The normals are rebuilt with the same threshold the command gets, either the start-up value or
  // one derived from --edge-angle, so the two outputs can be compared byte for byte.
  RebuildCornerNormals(r.model, threshold);
  // The command prints one line ending in a newline, so one is appended here.
  return ModelToJson(r.model, ComputeBoundingRadius(r.model.extents), polygonList) + "\n";
}

TEST_F(InfoCommand, PrintsTheLoadedModel) {
  const test::Bytes bytes = FoldedObject();
  const std::string path = WriteFixture("folded.lwo", bytes);

  RunResult plain = Run({"--info", path});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, "");
  EXPECT_EQ(plain.out, ExpectedJson(bytes, kStartupThreshold, false));
  EXPECT_NE(
      plain.out.find(R"({"points": 4, "polygons": 3, "surfaces": [{"name": "Caf\u00e9", )"
                     R"("colour": [1, 0.5019608, 0, 1.0039216], "specular": 0, "glossiness": 0}, )"
                     R"({"name": "", )"),
      std::string::npos)
      << plain.out;

  RunResult normals = Run({"--info", "--normals", path});
  EXPECT_EQ(normals.status, 0);
  EXPECT_EQ(normals.out, ExpectedJson(bytes, kStartupThreshold, true));
  // The two-point polygon: points 3 and 2 in file order, surface 1 shown as index 0, and no face
  // normal.
  EXPECT_NE(normals.out.find(R"("vertexCount": 2, "pointIndices": [3, 2], "surfaceIndex": 0, )"
                             R"("faceNormal": null, )"),
            std::string::npos);

  // --normals placed after the file path shows options are accepted on either side of it.
  RunResult angled = Run({"--info", "--edge-angle", "130", path, "--normals"});
  EXPECT_EQ(angled.status, 0);
  // SmoothingThreshold turns 130 degrees into the threshold the command uses; the next check shows
  // this really changes the normals of the folded faces.
  EXPECT_EQ(angled.out, ExpectedJson(bytes, SmoothingThreshold(130.0f), true));
  EXPECT_NE(angled.out, normals.out);
}

// Today's objects print the same shape, with their form first; LWOB
// output names no form.
TEST_F(InfoCommand, NamesTheFormOfLwo2AndLwo3Objects) {
  for (const char* form : {"LWO2", "LWO3"}) {
    SCOPED_TRACE(form);
    const test::Bytes bytes = test::Lwo2Builder()
                                  .Tags({"Green"})
                                  .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
                                  .Polygons("FACE", {{{0, 1, 2}}})
                                  .PolygonTags("SURF", {{0, 0}})
                                  .Surface("Green", {{"COLR", test::ColourData(0, 1, 0)}})
                                  .Build(form);
    RunResult r = Run({"--info", WriteFixture("object.lwo", bytes)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string plain = ExpectedJson(bytes, kStartupThreshold, false);
    // plain.substr(1) drops the opening brace of the LWOB-shaped text, so the form must be the
    // first key and everything after it must be unchanged.
    EXPECT_EQ(r.out, "{\"form\": \"" + std::string(form) + "\", " + plain.substr(1));
    // COLR given as floats (0, 1, 0) prints with a fourth component of 1.
    EXPECT_NE(r.out.find(R"("surfaces": [{"name": "Green", "colour": [0, 1, 0, 1], )"),
              std::string::npos)
        << r.out;
  }
  RunResult lwob = Run({"--info", WriteFixture("folded.lwo", FoldedObject())});
  // rfind at position 0 is a starts-with test: LWOB output opens directly with the point count.
  EXPECT_EQ(lwob.out.rfind("{\"points\": 4, ", 0), 0u) << lwob.out;
}

TEST_F(InfoCommand, RefusedFileGoesToStandardError) {
  // A well-formed IFF file of another form, ILBM, carrying only a 20-byte BMHD chunk.
  const std::string picture =
      WriteFixture("picture.lwo", LwobBuilder().Chunk("BMHD", test::Bytes(20)).Build("ILBM"));
  RunResult notObject = Run({"--info", picture});
  EXPECT_EQ(notObject.status, 1);
  EXPECT_EQ(notObject.out, "");
  EXPECT_EQ(notObject.err, "Try a LightWave Object File\n");

  // Points but no polygon chunk: the reader fails, and the message differs from the one for a
  // non-object.
  const std::string noPolygons =
      WriteFixture("points.lwo", LwobBuilder().Points({{1, 2, 3}}).Build());
  RunResult fatal = Run({"--info", noPolygons});
  EXPECT_EQ(fatal.status, 1);
  EXPECT_EQ(fatal.out, "");
  EXPECT_EQ(fatal.err, "Fatal file error!\n");

  // The missing file's message is checked only for "cannot open", not for its full wording.
  RunResult missing = Run({"--info", (dir_ / "missing.lwo").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
}

// A file of 512 KiB or more makes the command restart itself once with huge
// pages for its heap: the output, the messages and the exit status are those
// of a run without the restart (GLIBC_TUNABLES naming the tunable turns it off).
TEST_F(InfoCommand, LargeFilesPrintTheSameAfterTheRestart) {
  std::vector<test::Vec3f> points;
  std::vector<test::LwobPolygon> quads;
  constexpr int kSide = 170;  // 29,241 points and 28,900 quads: about 700 KiB
  for (int y = 0; y <= kSide; ++y)
    for (int x = 0; x <= kSide; ++x)
      points.push_back(
          {static_cast<float>(x), static_cast<float>(y), 0.01f * static_cast<float>((x * y) % 7)});
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const auto at = [](int px, int py) {
        // Row-major point index; the largest is 170 * 171 + 170 = 29,240, which fits in the 16-bit
        // indices.
        return static_cast<std::uint16_t>(py * (kSide + 1) + px);
      };
      // Corners go (x, y), (x, y+1), (x+1, y+1), (x+1, y), all on surface 1.
      quads.push_back({{at(x, y), at(x, y + 1), at(x + 1, y + 1), at(x + 1, y)}, 1});
    }
  }
  const test::Bytes bytes =
      LwobBuilder().SurfaceNames({"Grid"}).Points(points).Polygons(quads).Build();
  test::Bytes refusedBytes = LwobBuilder().Chunk("BMHD", test::Bytes(20)).Build("ILBM");
  // Zero-padding to 600 KiB puts the refused file over 512 KiB too, so refusals are also compared
  // across the restart.
  refusedBytes.resize(600 * 1024);
  const std::string object = WriteFixture("grid.lwo", bytes);
  const std::string refused = WriteFixture("picture.lwo", refusedBytes);
  // Without this guard the object could fall below 512 KiB and both runs would skip the restart,
  // so the comparison would prove nothing.
  ASSERT_GE(std::filesystem::file_size(object), 512u * 1024u);

  // Each file with its expected output and messages, with and without the restart.
  const test::EnvironmentChanges noRestart{{}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"}};
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--info", "--normals", object}, 0, ExpectedJson(bytes, kStartupThreshold, true), ""},
      {{"--info", refused}, 1, "", "Try a LightWave Object File\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const RunResult restarted = Run(c.args);
    const RunResult plain = test::RunKrovane(c.args, dir_, noRestart);
    // First the two runs must agree with each other, then both must match the expected status,
    // output and messages.
    EXPECT_EQ(restarted.status, plain.status);
    EXPECT_EQ(restarted.out, plain.out);
    EXPECT_EQ(restarted.err, plain.err);
    EXPECT_EQ(restarted.status, c.status);
    EXPECT_EQ(restarted.out, c.out);
    EXPECT_EQ(restarted.err, c.err);
  }
}

TEST_F(InfoCommand, UsageErrors) {
  const std::string path = WriteFixture("folded.lwo", FoldedObject());
  const std::vector<std::vector<std::string>> cases = {
      {"--info"},
      {"--info", path, path},
      {"--info", path, "--edge-angle"},
      {"--info", "--edge-angle", "wide", path},
      {"--info", "--edge-angle", "nan", path},
      {"--info", "--edge-angle", "45deg", path},
      {"--info", "--colour", path},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    RunResult r = Run(args);
    // Every usage error exits with 2 and prints nothing on standard output; "nan" and "45deg" show
    // the angle must be a whole, finite number.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: krovane --info [--normals] [--edge-angle A] FILE"),
              std::string::npos)
        << r.err;
  }
}

TEST_F(InfoCommand, HelpAndVersion) {
  // --help and --version both exit with 0 and print on standard output.
  RunResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("krovane --info"), std::string::npos);
  RunResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("krovane"), std::string::npos);
}

}  // namespace
}  // namespace krovane
