// The thumbnailer as a file manager runs it: the Exec line of
// resources/krovane.thumbnailer with %s, %i and %o filled in, the program
// found on PATH, no display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/run_krovane.h"
#include "tests/support/scratch_file.h"
#include "tests/support/test_paths.h"

extern char** environ;

namespace krovane::test {
namespace {

namespace fs = std::filesystem;

struct ThumbnailRun {
  int status = -1;
  std::string err;
};

// The Exec line's words with the file manager's substitutions.
std::vector<std::string> ExecLine(int size, const std::string& input, const std::string& output) {
  std::ifstream entry(SourcePath("resources/krovane.thumbnailer"));
  std::string line, exec;
  while (std::getline(entry, line))
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
  std::vector<std::string> words;
  std::istringstream split(exec);
  for (std::string word; split >> word;) {
    if (word == "%s") word = std::to_string(size);
    if (word == "%i") word = input;
    if (word == "%o") word = output;
    words.push_back(word);
  }
  return words;
}

// Runs the Exec line with the build's app/ first on PATH and without
// DISPLAY or WAYLAND_DISPLAY; standard error through a file in dir.
ThumbnailRun Thumbnail(int size, const std::string& input, const std::string& output,
                       const std::string& dir) {
  std::vector<std::string> words = ExecLine(size, input, output);
  EXPECT_FALSE(words.empty()) << "no Exec line in krovane.thumbnailer";
  if (words.empty()) return {};
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "PATH") continue;
    env.push_back(entry);
  }
  const char* path = std::getenv("PATH");
  env.push_back("PATH=" + BinaryPath("app") + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
  std::vector<char*> argv, envp;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string errPath = dir + "/../stderr-" + fs::path(dir).filename().string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // posix_spawnp looks the program up on the PATH of the calling process;
  // give it ours for the moment.
  ThumbnailRun r;
  pid_t pid = 0;
  const std::string savedPath = path != nullptr ? path : "";
  ::setenv("PATH", env.back().substr(5).c_str(), 1);
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  ::setenv("PATH", savedPath.c_str(), 1);
  if (spawned == 0) {
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(errPath);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::remove(errPath);
  return r;
}

// A fresh folder per test for the output (and nothing else).
std::string FreshDir(const std::string& name) {
  const std::string dir = BinaryPath("tests/cli/thumbnail/" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The first twelve bytes of a file.
std::string Head(const fs::path& file) {
  char head[12] = {};
  std::ifstream(file, std::ios::binary).read(head, 12);
  return std::string(head, 12);
}

bool IsLightWave(const fs::path& file) {
  return Head(file).substr(0, 4) == "FORM";
}

// Every object of the test data (told by its header, not its name) and the
// sample.
std::vector<std::string> TestObjects() {
  std::vector<std::string> files = {SourcePath("samples/knot.lwo")};
  const fs::path data = SourcePath("tests/data");
  if (fs::is_directory(data)) {
    for (const auto& entry : fs::recursive_directory_iterator(data))
      if (entry.is_regular_file() && IsLightWave(entry.path())) files.push_back(entry.path());
  }
  std::sort(files.begin() + 1, files.end());
  return files;
}

class ThumbnailOfObject : public ::testing::TestWithParam<std::string> {};

TEST_P(ThumbnailOfObject, SquarePictureWithTheObjectOnTransparency) {
  const std::string dir = FreshDir(fs::path(GetParam()).stem().string());
  for (int size : {128, 256}) {
    SCOPED_TRACE(size);
    const std::string out = dir + "/thumb-" + std::to_string(size) + ".png";
    const ThumbnailRun r = Thumbnail(size, GetParam(), out, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_EQ(ReadPng(out, width, height, rgba), "");
    ASSERT_EQ(width, size);
    ASSERT_EQ(height, size);
    auto alpha = [&](int x, int y) {
      return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
    };
    int opaque = 0, left = size, right = -1, top = size, bottom = -1, partial = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (alpha(x, y) == 255) {
          ++opaque;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        } else if (alpha(x, y) != 0) {
          ++partial;
        }
      }
    }
    EXPECT_EQ(partial, 0);
    EXPECT_GE(opaque, size / 2);  // a thin beam seen from the side covers little more
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    // Framed to fill the picture along one direction.
    EXPECT_GE(std::max(right - left, bottom - top) + 1, size * 3 / 4)
        << "drawn within x " << left << ".." << right << ", y " << top << ".." << bottom;
  }
  // Only the pictures: no scratch files stay behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

// Test names: the folder and the file's stem, as letters, digits and '_'.
std::string ObjectName(const ::testing::TestParamInfo<std::string>& param) {
  const fs::path file = param.param;
  std::string name = file.parent_path().filename().string() + "_" + file.stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(TestData, ThumbnailOfObject, ::testing::ValuesIn(TestObjects()),
                         ObjectName);

TEST(Thumbnail, RefusalsWriteNothing) {
  const std::string dir = FreshDir("refusals");
  // A good file whose one triangle has all corners at one place.
  const ScratchFile pointsOnly(
      LwobBuilder().Points({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}).Polygons({{{0, 1, 2}, 1}}).Build(),
      ".lwo");
  const std::string words = "not an object, only words";
  const ScratchFile text(Bytes(words.begin(), words.end()), ".lwo");
  // Above the size limit: a sparse file is enough, it is never read.
  const std::string large = dir + "/../large.lwo";
  fs::remove(large);
  { std::ofstream(large, std::ios::binary) << "FORM"; }
  fs::resize_file(large, (16u << 20) + 1);
  const struct {
    std::string input, message;
  } cases[] = {
      {dir + "/../no-such-file.lwo", "no-such-file.lwo"},
      {text.Path(), "Try a LightWave Object File"},
      {pointsOnly.Path(), "nothing to draw"},
      {large, "too large"},
      {dir, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string out = dir + "/thumb.png";
    const ThumbnailRun r = Thumbnail(128, c.input, out, dir);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(dir)) << "something was written";
  }
  fs::remove(large);
  fs::remove_all(dir);
}

TEST(Thumbnail, UsageErrors) {
  const std::string dir = FreshDir("usage");
  const std::string knot = SourcePath("samples/knot.lwo"), out = dir + "/t.png";
  const std::vector<std::vector<std::string>> cases = {
      {"--thumbnail"},
      {"--thumbnail", "0", knot, out},
      {"--thumbnail", "big", knot, out},
      {"--thumbnail", "128", knot},
      {"--thumbnail", "128", knot, out, "more"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const ProgramResult r = RunKrovane(args, dir + "/..");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("usage: krovane --thumbnail SIZE INPUT OUTPUT"), std::string::npos)
        << r.err;
    EXPECT_TRUE(fs::is_empty(dir));
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace krovane::test
