// krovane --render, run as its own process: exit status, messages, and the
// picture it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "tests/support/run_krovane.h"
#include "tests/support/test_paths.h"

namespace krovane::test {
namespace {

// Keeps only the exit status and standard error; -1 stays until a run's status is copied in.
struct Result {
  int status = -1;
  std::string err;
};

// Runs `krovane --render OUT args...` and returns its exit status and
// standard error.
Result Render(const std::string& out, const std::vector<std::string>& args,
              const std::string& scratchDir) {
  std::vector<std::string> all = {"--render"};
  // An empty out adds no output argument, which is how the no-output case at the end of
  // UsageErrors is built.
  if (!out.empty()) all.push_back(out);
  all.insert(all.end(), args.begin(), args.end());
  const ProgramResult run = RunKrovane(all, scratchDir);
  return {run.status, run.err};
}

class RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory sits under the build tree and is named after the current test, so each test
    // writes to its own directory.
    dir_ = BinaryPath("tests/cli/render_" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
    out_ = dir_ + "/out.png";
    // Removing any out.png left by an earlier run keeps the exists checks and ReadOut from seeing
    // an old picture.
    std::filesystem::remove(out_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  Result Render(const std::string& out, const std::vector<std::string>& args) {
    return test::Render(out, args, dir_);
  }

  // Reads the written picture; pixel(x, y) is its red, green, blue.
  bool ReadOut() { return ReadPng(out_, width_, height_, rgba_).empty(); }
  // rgba_ holds four bytes per pixel in rows of width_ pixels; at width 640, pixel (1, 2) starts
  // at (2 * 640 + 1) * 4 = 5124. Alpha is left out of the result.
  std::array<int, 3> Pixel(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
  }
  // Counts the pixels whose red, green and blue differ from background, so any colour other than
  // the background counts as covered.
  int Covered(std::array<int, 3> background) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += Pixel(x, y) != background;
    return n;
  }

  std::string dir_, out_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgba_;
};

TEST_F(RenderCommand, DrawsTheArrowWithoutAnObject) {
  const Result r = Render(out_, {});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(ReadOut());
  EXPECT_EQ(width_, 640);
  EXPECT_EQ(height_, 480);
  // With no options the picture is 640 by 480 on black, and with no object something still covers
  // more than 500 pixels.
  EXPECT_EQ(Pixel(0, 0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_GT(Covered({0, 0, 0}), 500);
}

TEST_F(RenderCommand, SizeAndBackgroundInPercent) {
  const Result r = Render(out_, {"--size", "64x48", "--background", "100,50,0"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(ReadOut());
  EXPECT_EQ(width_, 64);
  EXPECT_EQ(height_, 48);
  const auto corner = Pixel(0, 0);
  EXPECT_EQ(corner[0], 255);
  // Background channels are percentages of 255: 100 gives 255 and 50 gives 127.5, so 127 or 128 is
  // allowed.
  EXPECT_NEAR(corner[1], 128, 1);
  EXPECT_EQ(corner[2], 0);
}

TEST_F(RenderCommand, DrawsAnObjectTurnedAndPresented) {
  // The same object, plain and in each way the options change the frame:
  // every variant draws something, and differs from the plain frame.
  const std::string cone = DataPath("lwo/j3d_redcone.lwo");
  const std::vector<std::string> common = {"--size", "96x72"};
  ASSERT_EQ(Render(out_, {"--size", "96x72", cone}).status, 0);
  ASSERT_TRUE(ReadOut());
  // A copy of the plain frame, because each later ReadOut overwrites rgba_.
  const auto plain = rgba_;
  EXPECT_GT(Covered({0, 0, 0}), 200);
  const std::vector<std::vector<std::string>> variants = {
      {"--view", "2"},
      {"--view", "3"},
      {"--turn", "30,-20"},
      {"--preview", "wireframe"},
      {"--preview", "points"},
      {"--envmap"},
      {"--flat", "--edge-angle", "20"},
      {"--envmap", "--high-quality", "--view", "2"},
  };
  for (const auto& variant : variants) {
    std::vector<std::string> args = common;
    args.insert(args.end(), variant.begin(), variant.end());
    args.push_back(cone);
    // Only the variant's first word labels a failure, so the two --envmap variants are told apart
    // by the rest of the failure output.
    SCOPED_TRACE(variant.front());
    const Result r = Render(out_, args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(ReadOut());
    EXPECT_GT(Covered({0, 0, 0}), 10);
    // Any byte of the frame may differ; how much the variant changes is not checked.
    EXPECT_NE(rgba_, plain);
  }
}

TEST_F(RenderCommand, ARefusedFileWritesNothing) {
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {DataPath("lwo2/bil2_box_box1.lwo"), "Try a LightWave Object File"},
      {dir_ + "/missing.lwo", "Cannot open the file \"" + dir_ + "/missing.lwo\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Result r = Render(out_, {c.file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // out_ was removed in SetUp and is never written by either refusal.
    EXPECT_FALSE(std::filesystem::exists(out_));
  }
}

TEST_F(RenderCommand, UsageErrors) {
  // Rejected values include a zero or missing height, 9000 pixels wide, two or non-numeric
  // background values, 101 percent, an edge angle over 180, view 4, a single turn value, an
  // unknown option and two input files.
  const std::vector<std::vector<std::string>> cases = {
      {"--size", "0x5"},
      {"--size", "640"},
      {"--size", "9000x10"},
      {"--size"},
      {"--background", "1,2"},
      {"--background", "101,0,0"},
      {"--background", "a,b,c"},
      {"--preview", "cubes"},
      {"--edge-angle", "180.5"},
      {"--edge-angle", "x"},
      {"--view", "4"},
      {"--turn", "5"},
      {"--bogus"},
      {"a.lwo", "b.lwo"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    const Result r = Render(out_, args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: krovane --render"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out_));
  }
  // Here no output path is passed at all, so --render has no arguments.
  EXPECT_EQ(Render("", {}).status, 2);  // no output file at all
}

TEST_F(RenderCommand, AnUnwritableOutputFails) {
  // The output's parent directories do not exist; the run exits with 1 and the message includes
  // "cannot write".
  const Result r = Render(dir_ + "/no/such/dir/out.png", {});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace krovane::test
