// Finding ref.rgb beside the program or in an install's data directory.
#include "platform/data_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace krovane {
namespace {

namespace fs = std::filesystem;

// A prefix in the temporary directory with bin/ and share/krovane/, removed
// at the end.
class InstallTree {
 public:
  InstallTree() {
    root_ = fs::temp_directory_path() / ("krovane-data-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "share/krovane");
  }
  ~InstallTree() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
  void AddFile(const std::string& relative) const { std::ofstream(root_ / relative) << "x"; }

 private:
  fs::path root_;
};

TEST(FindDataFile, PrefersTheFileBesideTheProgramThenTheInstalledOne) {
  const struct {
    const char* name;
    bool beside;         // bin/ref.rgb exists
    bool besideIsDir;    // bin/ref.rgb is a directory
    bool installed;      // share/krovane/ref.rgb exists
    const char* expect;  // relative to the prefix
  } cases[] = {
      {"build tree", true, false, false, "bin/ref.rgb"},
      {"install", false, false, true, "share/krovane/ref.rgb"},
      {"both", true, false, true, "bin/ref.rgb"},
      {"neither: the reader names the first place", false, false, false, "bin/ref.rgb"},
      {"a directory beside is not the file", false, true, true, "share/krovane/ref.rgb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstallTree tree;
    if (c.beside) tree.AddFile("bin/ref.rgb");
    if (c.besideIsDir) fs::create_directory(tree.Path("bin/ref.rgb"));
    if (c.installed) tree.AddFile("share/krovane/ref.rgb");
    EXPECT_EQ(FindDataFile(tree.Path("bin/krovane"), "ref.rgb"), tree.Path(c.expect));
  }
}

TEST(FindDataFile, TakesTheDataDirectoryAsGivenAndAProgramWithoutDirectory) {
  InstallTree tree;
  tree.AddFile("share/krovane/ref.rgb");
  // An absolute data directory (a distribution's own layout).
  EXPECT_EQ(FindDataFile(tree.Path("bin/krovane"), "ref.rgb", tree.Path("share/krovane")),
            tree.Path("share/krovane/ref.rgb"));
  // A program in the root directory: ".." stays at the root.
  EXPECT_EQ(FindDataFile("/krovane", "no-such-file.rgb"), "/no-such-file.rgb");
  // Unknown program path: the plain name, relative to the current directory.
  EXPECT_EQ(FindDataFile("", "ref.rgb"), "ref.rgb");
  EXPECT_EQ(FindDataFile("krovane", "ref.rgb"), "ref.rgb");
}

TEST(RunningProgramPath, NamesThisTestProgram) {
  const std::string path = RunningProgramPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(fs::path(path).filename(), "platform_tests");
}

}  // namespace
}  // namespace krovane
