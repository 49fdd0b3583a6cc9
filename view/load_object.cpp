// The load sequence: release, read, smooth, compile, frame; and the rebuild
// of normals and list that a load and a new edge angle share.
#include "view/load_object.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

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

PreparedObject ReadObjectFile(const std::string& path, float threshold) {
  PreparedObject object;
  if (path.empty()) return object;
  RecordingNotifier notices;
  try {
    std::unique_ptr<FileBytes> file = FileBytes::Open(path);
    if (!file) {
      const int error = errno;
      object.result = LoadResult::kNotOpened;
      // The same text as strerror's, without its buffer shared between
      // threads.
      notices.Show({kCannotOpenCaption, "Cannot open the file \"" + path +
                                            "\": " + std::generic_category().message(error) + "."});
    } else {
      ByteStream stream = file->Stream();
      if (ReadLightWaveObject(stream, object.model, notices) == 0) {
        object.result = LoadResult::kRefused;
        object.model.Release();
      } else {
        RebuildCornerNormals(object.model, threshold);
        object.result = LoadResult::kLoaded;
      }
    }
  } catch (const std::bad_alloc&) {
    object.model.Release();
    object.result = LoadResult::kRefused;
    notices.notices.push_back({"", kOutOfMemoryMessage});
  }
  object.notices = std::move(notices.notices);
  return object;
}

LoadResult AdoptObject(CCubeView& view, PreparedObject&& object, LoadEntry entry) {
  if (object.result == LoadResult::kNothing) return LoadResult::kNothing;
  ViewState& state = view.State();
  ModelStore& model = view.Viewer().model;
  const ModelExtents extentsBefore = model.extents;
  const bool arrowBefore = state.showArrow;
  const auto refused = [&] {
    model.extents = extentsBefore;
    state.showArrow = entry == LoadEntry::kStartup ? false : arrowBefore;
    return LoadResult::kRefused;
  };
  try {
    for (const Notice& notice : object.notices) view.Notices().Show(notice);
    if (object.result == LoadResult::kNotOpened) return LoadResult::kNotOpened;
    if (entry != LoadEntry::kStartup && model.points) view.ReleaseModel();
    if (object.result != LoadResult::kLoaded) return refused();
    model = std::move(object.model);
    state.showArrow = false;
    view.CompileModelList();
  } catch (const std::bad_alloc&) {
    OutOfMemory(view);
    return refused();
  }
  view.ComputeBoundingRadius();
  return LoadResult::kLoaded;
}

}  // namespace krovane
