// The load sequence: release, read, smooth, compile, frame.
#include "view/load_object.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "geometry/normals.h"
#include "model/lightwave_reader.h"
#include "platform/byte_stream.h"

namespace krovane {

LoadResult LoadObjectFile(CCubeView& view, const std::string& path, LoadEntry entry) {
  if (path.empty()) return LoadResult::kNothing;
  ViewState& state = view.State();
  ModelStore& model = view.Viewer().model;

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

  // A refused file leaves the reader's seeds (about a million units out) in
  // the extents; centring on them would push the arrow, which stays up until
  // the first good load, out of sight. The extents serve only centring and
  // framing, so the ones from before the read come back.
  const ModelExtents extentsBefore = model.extents;
  ByteStream stream = file->Stream();
  if (ReadLightWaveObject(stream, model, view.Notices()) == 0) {
    model.extents = extentsBefore;
    return LoadResult::kRefused;
  }

  state.showArrow = false;
  const float threshold = entry == LoadEntry::kStartup
                              ? kStartupThreshold
                              : SmoothingThreshold(view.Viewer().settings.edgeAngle);
  RebuildCornerNormals(model, threshold);
  file.reset();
  view.CompileModelList();
  view.ComputeBoundingRadius();
  return LoadResult::kLoaded;
}

PreparedObject ReadObjectFile(const std::string& path, float threshold) {
  PreparedObject object;
  if (path.empty()) return object;
  RecordingNotifier notices;
  std::unique_ptr<FileBytes> file = FileBytes::Open(path);
  if (!file) {
    const int error = errno;
    object.result = LoadResult::kNotOpened;
    // The same text as strerror's, without its buffer shared between threads.
    object.notices.push_back(
        {kCannotOpenCaption,
         "Cannot open the file \"" + path + "\": " + std::generic_category().message(error) + "."});
    return object;
  }
  ByteStream stream = file->Stream();
  if (ReadLightWaveObject(stream, object.model, notices) == 0) {
    object.result = LoadResult::kRefused;
    object.model = ModelStore();
  } else {
    object.result = LoadResult::kLoaded;
    RebuildCornerNormals(object.model, threshold);
  }
  object.notices = std::move(notices.notices);
  return object;
}

LoadResult AdoptObject(CCubeView& view, PreparedObject&& object, LoadEntry entry) {
  for (const Notice& notice : object.notices) view.Notices().Show(notice);
  if (object.result != LoadResult::kLoaded) return object.result;
  ModelStore& model = view.Viewer().model;
  if (entry != LoadEntry::kStartup && model.points) view.ReleaseModel();
  model = std::move(object.model);
  view.State().showArrow = false;
  view.CompileModelList();
  view.ComputeBoundingRadius();
  return LoadResult::kLoaded;
}

}  // namespace krovane
