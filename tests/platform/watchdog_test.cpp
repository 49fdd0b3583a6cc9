// Whole-file replacement and the watchdog that gives up in time.
#include "platform/watchdog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/test_paths.h"

namespace krovane {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so each test gets its own folder; removing it
    // first clears anything an earlier run left behind.
    dir_ = test::BinaryPath(
        "tests/platform/replace_" +
        std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ + "/out.png";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary ofstream is closed at the end of the statement, so the text is on disk before
  // the next step reads it.
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string Take(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in the directory, the target's included.
  int Entries() const {
    // Counting every entry catches a scratch file left beside the target.
    return static_cast<int>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  std::string dir_, path_;
};

TEST_F(ReplaceFileTest, RenamesTheWholeFileIntoPlace) {
  Put(path_, "old");
  std::string scratchSeen;
  // The writer gets the scratch path and returns an error text, where empty means success.
  const std::string error = ReplaceFile(path_, [&](const std::string& scratch) {
    scratchSeen = scratch;
    // The scratch file must sit in the target's own folder, so moving it into place stays within
    // one directory.
    EXPECT_EQ(fs::path(scratch).parent_path(), fs::path(path_).parent_path());
    EXPECT_EQ(Take(path_), "old");  // untouched while the new one is written
    Put(scratch, "new");
    return std::string();
  });
  EXPECT_EQ(error, "");
  EXPECT_EQ(Take(path_), "new");
  EXPECT_FALSE(fs::exists(scratchSeen));
  // Only the target is left, so the scratch file was moved into place rather than copied.
  EXPECT_EQ(Entries(), 1);
}

TEST_F(ReplaceFileTest, AFailedWriteLeavesTheTargetAsItWas) {
  // A previous file stays; without one, none appears; no scratch file stays.
  for (bool existed : {true, false}) {
    SCOPED_TRACE(existed);
    // Both rounds share one folder, so the previous round's target is cleared first.
    fs::remove(path_);
    if (existed) Put(path_, "old");
    const std::string error = ReplaceFile(path_, [&](const std::string& scratch) {
      Put(scratch, "half");
      return std::string("disk full");
    });
    EXPECT_EQ(error, "disk full");
    EXPECT_EQ(fs::exists(path_), existed);
    if (existed) {
      EXPECT_EQ(Take(path_), "old");
    }
    EXPECT_EQ(Entries(), existed ? 1 : 0);
  }
}

TEST_F(ReplaceFileTest, MissingFolderIsAnError) {
  bool called = false;
  const std::string error = ReplaceFile(dir_ + "/no/such/out.png", [&](const std::string&) {
    called = true;
    return std::string();
  });
  EXPECT_NE(error, "");
  // The missing folder is found before the writer would run, so the writer is never called.
  EXPECT_FALSE(called);
}

TEST_F(ReplaceFileTest, WatchdogEndsTheProcessAndRemovesTheScratchFile) {
  // The threadsafe style starts the child by running the test binary again up to this statement,
  // instead of using a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Put(path_, "old");
  EXPECT_EXIT(
      {
        ArmWatchdog(1, "gave up on it");
        ReplaceFile(path_, [&](const std::string& scratch) {
          Put(scratch, "half");
          // pause only returns for a signal, so the child can end only through the watchdog.
          for (;;) ::pause();  // a write that never ends
          return std::string();
        });
      },
      ::testing::ExitedWithCode(1), "krovane: gave up on it");
  // Checked in the parent after the child is gone: the old target stays and no scratch file is
  // left, although the writer never returned.
  EXPECT_EQ(Take(path_), "old");
  EXPECT_EQ(Entries(), 1);
}

}  // namespace
}  // namespace krovane
