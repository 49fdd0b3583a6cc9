// The objects of a folder in natural order and the walk between them.
#include "platform/object_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace krovane {
namespace {

namespace fs = std::filesystem;

TEST(NaturalCompare, OrdersDigitRunsByValueAndLettersWithoutCase) {
  // Each name sorts before the next one.
  const std::vector<std::string> sorted = {
      "",
      "1",
      "2",
      "10",
      "a",
      "a.lwo",
      "a0",
      "a01",  // the same value: bytes decide
      "a1",
      "a2",
      "a10b",
      "a10c",
      "B",
      "b",
      "file.lwo",
      "file1",
      "File2.lwo",  // the same but for case and zeros: bytes decide
      "file02.lwo",
      "file2.lwo",
      "file10.lwo",
      "file10a",
      "z999999999999999999999998",
      "z999999999999999999999999",
      "z1000000000000000000000000",
      "\xc3\xa9t\xc3\xa9",
  };
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    EXPECT_EQ(NaturalCompare(sorted[i], sorted[i]), 0) << sorted[i];
    for (std::size_t k = i + 1; k < sorted.size(); ++k) {
      EXPECT_LT(NaturalCompare(sorted[i], sorted[k]), 0) << sorted[i] << " < " << sorted[k];
      EXPECT_GT(NaturalCompare(sorted[k], sorted[i]), 0) << sorted[k] << " > " << sorted[i];
    }
  }
  std::vector<std::string> shuffled(sorted.rbegin(), sorted.rend());
  std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
  std::sort(shuffled.begin(), shuffled.end(), NaturalLess);
  EXPECT_EQ(shuffled, sorted);
}

TEST(HasObjectExtension, TakesLwoInAnyCaseAfterAName) {
  for (const char* yes : {"a.lwo", "knot.LWO", "x.Lwo", ".hidden.lwo", "a b.lwo"})
    EXPECT_TRUE(HasObjectExtension(yes)) << yes;
  for (const char* no : {".lwo", "lwo", "a.lw", "a.lwo~", "a.lwob", "a.lwo.bak", ""})
    EXPECT_FALSE(HasObjectExtension(no)) << no;
}

// A fresh folder in the temporary directory, removed at the end.
class ObjectFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("krovane-folder-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string Path(const std::string& name) const { return (root_ / name).native(); }
  void Add(const std::string& name) const { std::ofstream(root_ / name) << "x"; }

  fs::path root_;
};

TEST_F(ObjectFolder, ListsRegularObjectFilesAndLinksToThemInNaturalOrder) {
  for (const char* name : {"file10.lwo", "file2.LWO", "file1.lwo", "notes.txt", "file3.lwo.bak"})
    Add(name);
  fs::create_directory(root_ / "folder.lwo");                       // not a file
  fs::create_symlink(root_ / "file1.lwo", root_ / "link.lwo");      // a link to one
  fs::create_symlink(root_ / "missing.lwo", root_ / "broken.lwo");  // a link to none
  EXPECT_EQ(ObjectFilesInFolder(root_.native()),
            (std::vector<std::string>{"file1.lwo", "file2.LWO", "file10.lwo", "link.lwo"}));
  EXPECT_TRUE(ObjectFilesInFolder(Path("no such folder")).empty());
  EXPECT_TRUE(ObjectFilesInFolder(Path("notes.txt")).empty());  // a file, not a folder
}

TEST_F(ObjectFolder, WalksForwardAndBackWithWrapping) {
  for (const char* name : {"c10.lwo", "c2.lwo", "c1.lwo", "other.txt"}) Add(name);
  const struct {
    const char* current;
    int step;
    const char* expect;  // empty: nothing to open
  } cases[] = {
      {"c1.lwo", 1, "c2.lwo"},
      {"c2.lwo", 1, "c10.lwo"},
      {"c10.lwo", 1, "c1.lwo"},  // wraps to the first
      {"c10.lwo", -1, "c2.lwo"},
      {"c1.lwo", -1, "c10.lwo"},  // wraps to the last
      // Not among the objects: starts where its name would stand.
      {"other.txt", 1, "c1.lwo"},
      {"other.txt", -1, "c10.lwo"},
      {"c5.lwo", 1, "c10.lwo"},
      {"c5.lwo", -1, "c2.lwo"},
      {"c3.txt", 0, "c10.lwo"},
      {"c2.lwo", 0, "c2.lwo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " by " + std::to_string(c.step));
    EXPECT_EQ(NeighbourObjectFile(Path(c.current), c.step), Path(c.expect));
  }
}

TEST_F(ObjectFolder, OneObjectIsItsOwnNeighbourAndNoneGivesNothing) {
  Add("only.lwo");
  EXPECT_EQ(NeighbourObjectFile(Path("only.lwo"), 1), Path("only.lwo"));
  EXPECT_EQ(NeighbourObjectFile(Path("only.lwo"), -1), Path("only.lwo"));
  fs::remove(root_ / "only.lwo");
  EXPECT_EQ(NeighbourObjectFile(Path("only.lwo"), 1), "");
  EXPECT_EQ(NeighbourObjectFile(Path("gone/x.lwo"), 1), "");
}

}  // namespace
}  // namespace krovane
