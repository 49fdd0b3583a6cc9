// The load sequence through its three entry points, on real objects from
// the project's test data.
#include "view/load_object.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "geometry/framing.h"
#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "tests/support/allocation_failures.h"
#include "tests/support/lwob_builder.h"
#include "tests/support/read_object.h"
#include "tests/support/scratch_file.h"
#include "tests/support/test_paths.h"
#include "tests/view/view_fixture.h"

namespace krovane::test {
namespace {

const std::string kCone = DataPath("lwo/j3d_redcone.lwo");
const std::string kBall = DataPath("lwo/j3d_greenball.lwo");
const std::string kNotLwob = DataPath("lwo2/bil2_box_box1.lwo");
const std::string kMissing = "/nonexistent/krovane/object.lwo";

// The file read and smoothed on its own, for comparison.
void Reference(const std::string& path, float threshold, ModelStore& model) {
  auto file = FileBytes::Open(path);
  ASSERT_TRUE(file);
  ByteStream stream = file->Stream();
  RecordingNotifier quiet;
  ASSERT_EQ(ReadLightWaveObject(stream, model, quiet), 1);
  RebuildCornerNormals(model, threshold);
}

bool SameCornerNormals(const ModelStore& a, const ModelStore& b) {
  if (a.polygonCount != b.polygonCount || a.cornerCount != b.cornerCount) return false;
  for (std::uint32_t i = 0; i < a.cornerCount; ++i) {
    const ModelNormal& m = a.cornerNormals[i];
    const ModelNormal& n = b.cornerNormals[i];
    if (m.x != n.x || m.y != n.y || m.z != n.z) return false;
  }
  return true;
}

TEST(LoadObject, EachEntryReadsSmoothsCompilesAndFrames) {
  // An edge angle of 10 degrees smooths far less than the start-up's fixed
  // threshold of 0.51, so the corner normals tell which one was used.
  struct Case {
    LoadEntry entry;
    float threshold;
  };
  for (const Case& c : {Case{LoadEntry::kCommand, SmoothingThreshold(10.0f)},
                        Case{LoadEntry::kDrop, SmoothingThreshold(10.0f)},
                        Case{LoadEntry::kStartup, kStartupThreshold}}) {
    SCOPED_TRACE(static_cast<int>(c.entry));
    HeadlessView v(64, 48);
    v.viewer.settings.edgeAngle = 10.0f;
    EXPECT_EQ(LoadObjectFile(v.view, kBall, c.entry), LoadResult::kLoaded);
    EXPECT_EQ(v.view.State().showArrow, false);
    EXPECT_TRUE(glIsList(1));
    EXPECT_EQ(v.view.State().boundingRadius, ComputeBoundingRadius(v.viewer.model.extents));
    ModelStore expected, other;
    Reference(kBall, c.threshold, expected);
    Reference(kBall,
              c.threshold == kStartupThreshold ? SmoothingThreshold(10.0f) : kStartupThreshold,
              other);
    EXPECT_TRUE(SameCornerNormals(v.viewer.model, expected));
    EXPECT_FALSE(SameCornerNormals(v.viewer.model, other));
    v.window.Paint();
    EXPECT_GT(v.Covered({0, 0, 0}), 100);
  }
}

TEST(LoadObject, ALoadReplacesTheHeldObject) {
  HeadlessView v(64, 48);
  ASSERT_EQ(LoadObjectFile(v.view, kBall, LoadEntry::kCommand), LoadResult::kLoaded);
  v.view.OnKeyDown(ViewKey::kSideView);
  v.view.State().panX = 0.25;
  ASSERT_EQ(LoadObjectFile(v.view, kCone, LoadEntry::kDrop), LoadResult::kLoaded);
  ModelStore cone;
  Reference(kCone, 0.5f, cone);
  EXPECT_EQ(v.viewer.model.pointCount, cone.pointCount);
  EXPECT_EQ(v.viewer.model.polygonCount, cone.polygonCount);
  EXPECT_EQ(v.view.State().boundingRadius, ComputeBoundingRadius(cone.extents));
  // The view keeps its turn and pan.
  EXPECT_EQ(v.view.State().rotation[8], -1.0);
  EXPECT_EQ(v.view.State().panX, 0.25);
}

TEST(LoadObject, ARefusedFileLeavesNoObject) {
  for (const LoadEntry entry : {LoadEntry::kCommand, LoadEntry::kDrop}) {
    SCOPED_TRACE(static_cast<int>(entry));
    HeadlessView v(64, 48);
    // Refused before anything was loaded: the arrow stays.
    EXPECT_EQ(LoadObjectFile(v.view, kNotLwob, entry), LoadResult::kRefused);
    EXPECT_EQ(v.view.State().showArrow, true);
    ASSERT_EQ(v.notices.notices.size(), 2u);  // the image reader's, then the reader's
    EXPECT_EQ(v.notices.notices[1].text, "Try a LightWave Object File");
    EXPECT_EQ(v.notices.notices[1].caption, "");
    v.window.Paint();
    EXPECT_GT(v.Covered({0, 0, 0}), 0);  // the arrow is still in sight

    ASSERT_EQ(LoadObjectFile(v.view, kCone, entry), LoadResult::kLoaded);
    const double radius = v.view.State().boundingRadius;
    EXPECT_EQ(LoadObjectFile(v.view, kNotLwob, entry), LoadResult::kRefused);
    EXPECT_FALSE(glIsList(1));  // released before the read
    EXPECT_EQ(v.view.State().showArrow, false);
    EXPECT_EQ(v.view.State().boundingRadius, radius);
    v.window.Paint();
    EXPECT_EQ(v.Covered({0, 0, 0}), 0);  // nothing of the cone is left
  }
}

TEST(LoadObject, AFileThatCannotBeOpenedChangesNothing) {
  HeadlessView v(64, 48);
  ASSERT_EQ(LoadObjectFile(v.view, kCone, LoadEntry::kCommand), LoadResult::kLoaded);
  v.notices.notices.clear();
  EXPECT_EQ(LoadObjectFile(v.view, kMissing, LoadEntry::kDrop), LoadResult::kNotOpened);
  ASSERT_EQ(v.notices.notices.size(), 1u);
  EXPECT_EQ(v.notices.notices[0].caption, "cube");
  EXPECT_EQ(v.notices.notices[0].text,
            "Cannot open the file \"" + kMissing + "\": No such file or directory.");
  EXPECT_TRUE(glIsList(1));
  EXPECT_NE(v.viewer.model.points, nullptr);
  // A directory opens as no file either.
  EXPECT_EQ(LoadObjectFile(v.view, "/tmp", LoadEntry::kCommand), LoadResult::kNotOpened);
  EXPECT_EQ(LoadObjectFile(v.view, "", LoadEntry::kCommand), LoadResult::kNothing);
  EXPECT_TRUE(glIsList(1));
}

TEST(LoadObject, StartUp) {
  struct Case {
    std::string path;
    LoadResult result;
    bool showArrow;
    bool framedArrow;  // radius of the arrow's extents (else construction's 0.3)
    bool list;
  };
  const Case cases[] = {
      {"", LoadResult::kNothing, true, true, false},
      {kCone, LoadResult::kLoaded, false, false, true},
      // Refused: the set-up ends without framing, showing the background only.
      {kNotLwob, LoadResult::kRefused, false, false, false},
      // Not opened (here: quoted, as a shell may pass it): the arrow stays up,
      // framed as without a path.
      {"\"" + kCone + "\"", LoadResult::kNotOpened, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HeadlessView v(64, 48, c.path);
    EXPECT_EQ(v.view.StartupLoad(), c.result);
    EXPECT_EQ(v.view.State().showArrow, c.showArrow);
    EXPECT_EQ(glIsList(1) == GL_TRUE, c.list);
    if (c.result == LoadResult::kLoaded) {
      EXPECT_EQ(v.view.State().boundingRadius, ComputeBoundingRadius(v.viewer.model.extents));
    } else {
      EXPECT_NEAR(v.view.State().boundingRadius, c.framedArrow ? 0.33114 : 0.3, 1e-5);
    }
    v.window.Paint();
    EXPECT_EQ(v.Covered({0, 0, 0}) > 0, c.result != LoadResult::kRefused);
  }
}

// A unit cube of six quadrilaterals, as a file.
Bytes CubeObject() {
  return LwobBuilder()
      .SurfaceNames({"Grey"})
      .Points(
          {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}})
      .Polygons({{{0, 2, 3, 1}, 1},
                 {{4, 5, 7, 6}, 1},
                 {{0, 1, 5, 4}, 1},
                 {{2, 6, 7, 3}, 1},
                 {{0, 4, 6, 2}, 1},
                 {{1, 3, 7, 5}, 1}})
      .Surface("Grey", {Colr(128, 128, 128)})
      .Build();
}

bool SameExtents(const ModelExtents& a, const ModelExtents& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Memory running out at any allocation of a load ends it as a refused file
// ends: "Out of memory." without a caption, no object and no display list,
// the extents and the arrow as before, and a view that still draws.
TEST(LoadObject, OutOfMemoryAnywhereInALoadEndsAsARefusedFile) {
  const ScratchFile cube(CubeObject(), ".lwo");
  const ScratchFile cone(LwobBuilder()
                             .Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}})
                             .Polygons({{{0, 1, 2}, 1}, {{0, 3, 1}, 1}, {{0, 2, 3}, 1}})
                             .Build(),
                         ".lwo");
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "replacing an object" : "first object");
    HeadlessView v(64, 48);
    int failures = 0;
    for (long n = 0;; ++n) {
      SCOPED_TRACE(n);
      if (held) {
        ASSERT_EQ(LoadObjectFile(v.view, cone.Path(), LoadEntry::kCommand), LoadResult::kLoaded);
      }
      const ModelExtents extentsBefore = v.viewer.model.extents;
      const double radiusBefore = v.view.State().boundingRadius;
      v.notices.notices.clear();
      LoadResult result;
      {
        const FailingAllocation failing(n);
        result = LoadObjectFile(v.view, cube.Path(), LoadEntry::kCommand);
      }
      if (result == LoadResult::kLoaded) {
        EXPECT_TRUE(v.notices.notices.empty());
        ModelStore expected;
        Reference(cube.Path(), SmoothingThreshold(89.0f), expected);
        EXPECT_TRUE(SameCornerNormals(v.viewer.model, expected));
        EXPECT_TRUE(glIsList(1));
        break;
      }
      ++failures;
      ASSERT_EQ(result, LoadResult::kRefused);
      ASSERT_EQ(v.notices.notices.size(), 1u);
      EXPECT_EQ(v.notices.notices[0].text, "Out of memory.");
      EXPECT_EQ(v.notices.notices[0].caption, "");
      ExpectUsableModel(v.viewer.model);
      EXPECT_FALSE(glIsList(1));
      EXPECT_TRUE(SameExtents(v.viewer.model.extents, extentsBefore));
      EXPECT_EQ(v.view.State().boundingRadius, radiusBefore);
      EXPECT_EQ(v.view.State().showArrow, held ? 0 : 1);
      v.window.Paint();
      EXPECT_EQ(v.Covered({0, 0, 0}) > 0, !held);  // the arrow, or nothing
    }
    // The file, the reader's four arrays, the smoother's work.
    EXPECT_GT(failures, 8);
  }
}

// Re-smoothing (a new edge angle) that runs out of memory drops the object
// as a refused file would, after the same notice, and the program goes on.
TEST(LoadObject, OutOfMemoryWhileRebuildingDropsTheObject) {
  const ScratchFile cube(CubeObject(), ".lwo");
  HeadlessView v(64, 48);
  int failures = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(LoadObjectFile(v.view, cube.Path(), LoadEntry::kCommand), LoadResult::kLoaded);
    const ModelExtents extents = v.viewer.model.extents;
    v.notices.notices.clear();
    bool rebuilt = false;
    {
      const FailingAllocation failing(n);
      rebuilt = RebuildObject(v.view, SmoothingThreshold(180.0f));
    }
    if (rebuilt) {
      EXPECT_TRUE(v.notices.notices.empty());
      ModelStore expected;
      Reference(cube.Path(), SmoothingThreshold(180.0f), expected);
      EXPECT_TRUE(SameCornerNormals(v.viewer.model, expected));
      EXPECT_TRUE(glIsList(1));
      break;
    }
    ++failures;
    ASSERT_EQ(v.notices.notices.size(), 1u);
    EXPECT_EQ(v.notices.notices[0].text, "Out of memory.");
    EXPECT_EQ(v.viewer.model.points, nullptr);
    EXPECT_EQ(v.viewer.model.polygonCount, 0u);
    EXPECT_EQ(v.viewer.model.cornerNormals, nullptr);
    EXPECT_FALSE(glIsList(1));
    EXPECT_TRUE(SameExtents(v.viewer.model.extents, extents));
    EXPECT_EQ(v.view.State().showArrow, 0);
    v.window.Paint();
    EXPECT_EQ(v.Covered({0, 0, 0}), 0);
  }
  EXPECT_GT(failures, 3);
}

}  // namespace
}  // namespace krovane::test
