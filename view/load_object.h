// The load sequence shared by the Load New Object command, dropped files and
// the object named on the command line.
#pragma once

#include <string>

#include "view/cube_view.h"

namespace krovane {

// The three ways an object reaches the view; they differ in whether the
// held object is released first, when the arrow is switched off, and the
// smoothing threshold.
enum class LoadEntry {
  kCommand,  // Load New Object (the file chooser's path)
  kDrop,     // the first dropped file
  kStartup,  // the command-line path, at the end of the scene set-up
};

// Caption of the notice for a file that cannot be opened.
inline constexpr const char* kCannotOpenCaption = kApplicationTitle;

// Loads the object at path into the view's model store: releases the held
// object (command and drop), reads it, switches the arrow off, rebuilds the
// corner normals (1 - edgeAngle/180, or 0.51 at start-up), compiles display
// list 1 and frames it. An empty path loads nothing (kNothing). A file that
// cannot be opened gets a notice "Cannot open the file ..." and nothing else
// happens (kNotOpened); a refused file has the reader's notice (kRefused)
// and leaves the extents as they were before the read. Memory running out
// anywhere on the way ends it as a refused file does, after the notice
// "Out of memory." and with no object held (kRefused).
// Needs the view's rendering context current. Safe on untrusted files.
// Does not draw: the view shows the object at its next paint.
LoadResult LoadObjectFile(CCubeView& view, const std::string& path, LoadEntry entry);

// Recomputes the corner normals of the view's model with the threshold and
// compiles display list 1 anew: the step of every load, and what a new edge
// angle asks for. Returns true when done. When memory runs out it shows
// "Out of memory." (no caption), releases the object and its list (the view
// shows no object, as after a refused file; the extents stay) and returns
// false. Needs the view's rendering context current.
bool RebuildObject(CCubeView& view, float threshold);

}  // namespace krovane
