// The program's profile and its recent-file list.
#include "app/profile.h"

#include <QtCore/QDir>
#include <QtCore/QIODevice>
#include <QtCore/QTextStream>

namespace krovane {

namespace {

// Each entry goes into the map under "section/key", or under the bare key before any header. For
// example, "[Recent File List]" followed by "File1 = /a.lwo" gives "Recent File List/File1" with
// value "/a.lwo". Blank and comment lines are skipped. Returns true whatever the content, so a
// malformed line is dropped without failing the read.
bool ReadPlainIni(QIODevice& device, QSettings::SettingsMap& map) {
  QTextStream in(&device);
  in.setEncoding(QStringConverter::Utf8);
  QString section;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    // A header needs both brackets; "[]" empties the section, so the keys after it go in at the
    // top level.
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2).trimmed();
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    // indexOf gives -1 for a line with no '=' and 0 for a line starting with '=', which would have
    // an empty key; both are skipped.
    if (equals <= 0) continue;  // not an entry
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    // A repeated key replaces the earlier value, since QMap::insert overwrites.
    map.insert(section.isEmpty() ? key : section + '/' + key, value);
  }
  return true;
}

// Makes two passes over the sorted map: keys without a slash first, then the keyed sections. A
// header is written each time the part before the first slash changes. Keys sharing a prefix like
// "Window/" are adjacent in sorted order, so each section is written once.
bool WritePlainIni(QIODevice& device, const QSettings::SettingsMap& map) {
  QTextStream out(&device);
  out.setEncoding(QStringConverter::Utf8);
  QString section;
  bool firstSection = true;
  // Keys without a section first (the map sorts "a/b" after "a" anyway).
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    if (it.key().contains('/')) continue;
    const QString value = it.value().toString();
    if (!value.contains('\n') && !value.contains('\r')) out << it.key() << '=' << value << '\n';
  }
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    // Only the first slash splits: "a/b/c" is written as key "b/c" under "[a]", and the reader
    // joins it back to "a/b/c".
    const qsizetype slash = it.key().indexOf('/');
    if (slash < 0) continue;
    const QString value = it.value().toString();
    // The reader takes a value only up to the end of its line, so a value with CR or LF is not
    // written.
    if (value.contains('\n') || value.contains('\r')) continue;
    const QString keySection = it.key().left(slash);
    if (firstSection || keySection != section) {
      if (!firstSection) out << '\n';
      out << '[' << keySection << "]\n";
      section = keySection;
      firstSection = false;
    }
    out << it.key().mid(slash + 1) << '=' << value << '\n';
  }
  return out.status() == QTextStream::Ok;
}

// AbortOnBase64DecodingErrors makes any invalid text give an empty array rather than partly
// decoded bytes.
QByteArray FromBase64(const QString& text) {
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  return decoded ? *decoded : QByteArray();
}

QSettings::Format PlainIniFormat() {
  // The function-local static registers the format on the first call only; every later OpenProfile
  // reuses the same id. Keys are case-sensitive, so "File1" and "file1" are different entries.
  static const QSettings::Format format =
      QSettings::registerFormat("ini", ReadPlainIni, WritePlainIni, Qt::CaseSensitive);
  return format;
}

}  // namespace

QString ProfilePath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + "/.config";
  return base + "/krovane/krovane.ini";
}

std::unique_ptr<QSettings> OpenProfile(const QString& path) {
  return std::make_unique<QSettings>(path, PlainIniFormat());
}

WindowPlacement ReadWindowPlacement(QSettings& profile) {
  WindowPlacement placement;
  profile.beginGroup(kWindowSection);
  placement.geometry = FromBase64(profile.value(kWindowGeometryEntry).toString());
  placement.state = FromBase64(profile.value(kWindowStateEntry).toString());
  profile.endGroup();
  return placement;
}

void WriteWindowPlacement(QSettings& profile, const WindowPlacement& placement) {
  // Base64: the plain INI file holds text up to the end of a line.
  profile.remove(kWindowSection);
  profile.beginGroup(kWindowSection);
  profile.setValue(kWindowGeometryEntry, QString::fromLatin1(placement.geometry.toBase64()));
  profile.setValue(kWindowStateEntry, QString::fromLatin1(placement.state.toBase64()));
  profile.endGroup();
}

void RecentFileList::Add(const QString& path) {
  if (path.isEmpty() || path.contains('\n') || path.contains('\r')) return;
  // With size 4 and entries A,B,C,D, Add(C) gives C,A,B,D and then Add(E) gives E,C,A,B. The match
  // is exact string equality.
  entries_.removeAll(path);
  entries_.prepend(path);
  while (entries_.size() > size_) entries_.removeLast();
}

void RecentFileList::ReadList(QSettings& profile) {
  entries_.clear();
  profile.beginGroup(kRecentFileSection);
  // Only File1..File<size_> are read; a gap such as File1 and File3 gives two entries, kept in
  // their order.
  for (int i = 1; i <= size_; ++i) {
    const QString path = profile.value(QString(kRecentFileEntry).arg(i)).toString();
    if (!path.isEmpty()) entries_.append(path);
  }
  profile.endGroup();
}

void RecentFileList::WriteList(QSettings& profile) const {
  // Removing the section first drops higher-numbered entries left by a longer earlier list;
  // numbering starts at 1 to match ReadList.
  profile.remove(kRecentFileSection);
  profile.beginGroup(kRecentFileSection);
  for (int i = 0; i < entries_.size(); ++i)
    profile.setValue(QString(kRecentFileEntry).arg(i + 1), entries_[i]);
  profile.endGroup();
}

}  // namespace krovane
