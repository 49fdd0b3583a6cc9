// The document: holds nothing but its path and title (the object lives in
// the process-wide model store).
#pragma once

#include <QtCore/QString>

#include "platform/input.h"

namespace krovane {

inline constexpr char kUntitled[] = "Untitled";
inline constexpr char kFailedToOpenDocument[] = "Failed to open document.";

class CCubeDoc {
 public:
  // A new document: no path, the framework's default title.
  bool OnNewDocument();
  // Opening a file as the document reads nothing from it; it must only open.
  // Returns false when it cannot be opened for reading or is not a regular
  // file (a directory, FIFO or device). Safe on any path.
  bool OnOpenDocument(const QString& path);
  // Takes the path and the file's name as the title.
  void SetPathName(const QString& path);

  const QString& PathName() const { return pathName_; }
  const QString& Title() const { return title_; }
  // Never modified, so closing never asks to save.
  bool IsModified() const { return false; }
  // The document binds no commands.
  bool OnCmdMsg(Command) { return false; }

 private:
  QString pathName_;
  QString title_ = kUntitled;
};

}  // namespace krovane
