// The document.
#include "app/cube_doc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace krovane {

bool CCubeDoc::OnNewDocument() {
  pathName_.clear();
  title_ = kUntitled;
  return true;
}

bool CCubeDoc::OnOpenDocument(const QString& path) {
  // Opened and closed again at once; nothing is read. O_NONBLOCK keeps a
  // FIFO from waiting for a writer; only a regular file is a document.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

void CCubeDoc::SetPathName(const QString& path) {
  pathName_ = path;
  title_ = QFileInfo(path).fileName();
}

}  // namespace krovane
