// Asking the user for a file to open or a place to save one. The desktop
// back end shows the toolkit's file dialog; tests answer with their own.
#pragma once

#include <string>
#include <vector>

namespace krovane {

struct FileChoice {
  enum class Mode { kOpen, kSave };
  Mode mode = Mode::kOpen;
  std::string caption;  // empty: the back end's own
  // "Description (*.a *.b)" each; the first is selected at the start.
  std::vector<std::string> filters;
  // Saving: the extension (without the dot) added to a name typed without
  // one; the selected filter's own extension wins when it has a single one.
  std::string defaultSuffix;
  // Where the chooser starts: a folder, or a file name (with or without a
  // folder) offered for saving. Empty: the back end's choice.
  std::string start;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Opening: an existing file. Saving: a path that the user confirmed (the
  // back end asks before a file is replaced). Returns the full path in the
  // file system's encoding, or an empty string when the user cancelled.
  virtual std::string Choose(const FileChoice& choice) = 0;
};

}  // namespace krovane
