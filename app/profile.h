// The program's profile: an INI file in the user's configuration folder that
// keeps the recent-file list.
#pragma once

#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

namespace krovane {

inline constexpr char kRecentFileSection[] = "Recent File List";
inline constexpr char kRecentFileEntry[] = "File%1";  // File1 .. File4
inline constexpr int kRecentFileCount = 4;
// The main window's size, position and toolbar from the last run.
inline constexpr char kWindowSection[] = "Window";
inline constexpr char kWindowGeometryEntry[] = "Geometry";  // QWidget::saveGeometry, Base64
inline constexpr char kWindowStateEntry[] = "State";        // QMainWindow::saveState, Base64

// $XDG_CONFIG_HOME/krovane/krovane.ini, or ~/.config/krovane/krovane.ini
// when the variable is unset, empty or not an absolute path.
QString ProfilePath();

// The profile at path as QSettings in plain INI form: section names and keys
// are written as they are ("[Recent File List]", "File1=..."), unlike Qt's
// own INI format, which escapes blanks. Values are taken to the end of the
// line; a value with a line break cannot be stored and is left out.
std::unique_ptr<QSettings> OpenProfile(const QString& path);

// What the profile keeps of the main window: QWidget::saveGeometry and
// QMainWindow::saveState as they return them. Empty when not kept (or not
// Base64, as a hand-edited profile might have it).
struct WindowPlacement {
  QByteArray geometry;
  QByteArray state;
};
WindowPlacement ReadWindowPlacement(QSettings& profile);
void WriteWindowPlacement(QSettings& profile, const WindowPlacement& placement);

// The most recently opened files, newest first, at most `size` of them.
class RecentFileList {
 public:
  explicit RecentFileList(int size = kRecentFileCount) : size_(size) {}

  // Puts the path at the front, removing an older entry for it and the
  // oldest entry when the list is full. Empty paths, and paths with a line
  // break (which the profile cannot hold), are ignored.
  void Add(const QString& path);
  // Takes the path out of the list (a file that can no longer be opened).
  void Remove(const QString& path) { entries_.removeAll(path); }
  const QStringList& Entries() const { return entries_; }

  // Reads the entries File1 .. FileN of the section; empty ones are skipped.
  void ReadList(QSettings& profile);
  // Replaces the section with the current entries.
  void WriteList(QSettings& profile) const;

 private:
  int size_;
  QStringList entries_;
};

}  // namespace krovane
