// The load sequence: release, read, smooth, compile, frame; and the rebuild
// of normals and list that a load and a new edge angle share.
#include "view/load_object.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "platform/byte_stream.h"

namespace krovane {
namespace {

// Running out of memory ends a load or a rebuild the same way: the notice
// (the reader's words, without a caption), and no object (its arrays and
// display list 1 released), as after a refused file.
void OutOfMemory(CCubeView& view) {
  view.ReleaseModel();
  view.Notices().Show({"", kOutOfMemoryMessage});
}

}  // namespace

bool RebuildObject(CCubeView& view, float threshold) {
  try {
    RebuildCornerNormals(view.Viewer().model, threshold);
    view.CompileModelList();
    return true;
  } catch (const std::bad_alloc&) {
    OutOfMemory(view);
    return false;
  }
}

LoadResult LoadObjectFile(CCubeView& view, const std::string& path, LoadEntry entry) {
  if (path.empty()) return LoadResult::kNothing;
  ViewState& state = view.State();
  ModelStore& model = view.Viewer().model;

  // A refused file leaves the reader's seeds (about a million units out) in
  // the extents; centring on them would push the arrow, which stays up until
  // the first good load, out of sight. The extents serve only centring and
  // framing, so the ones from before the read come back.
  const ModelExtents extentsBefore = model.extents;
  const bool arrowBefore = state.showArrow;
  const auto refused = [&] {
    model.extents = extentsBefore;
    state.showArrow = entry == LoadEntry::kStartup ? false : arrowBefore;
    return LoadResult::kRefused;
  };

  try {
    // Nothing may be read from a file that did not open: say why and stop
    // before anything is released. At start-up the arrow stays up (the view
    // then shows what it shows without a path) rather than a blank window.
    std::unique_ptr<FileBytes> file = FileBytes::Open(path);
    if (!file) {
      const int error = errno;
      view.Notices().Show({kCannotOpenCaption,
                           "Cannot open the file \"" + path + "\": " + std::strerror(error) + "."});
      return LoadResult::kNotOpened;
    }

    if (entry != LoadEntry::kStartup && model.points) view.ReleaseModel();
    if (entry == LoadEntry::kStartup) state.showArrow = false;

    ByteStream stream = file->Stream();
    if (ReadLightWaveObject(stream, model, view.Notices()) == 0) return refused();
    file.reset();

    state.showArrow = false;
    const float threshold = entry == LoadEntry::kStartup
                                ? kStartupThreshold
                                : SmoothingThreshold(view.Viewer().settings.edgeAngle);
    if (!RebuildObject(view, threshold)) return refused();
  } catch (const std::bad_alloc&) {
    OutOfMemory(view);
    return refused();
  }
  view.ComputeBoundingRadius();
  return LoadResult::kLoaded;
}

}  // namespace krovane
