// The document.
#include "app/cube_doc.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "platform/byte_stream.h"

namespace krovane {

bool CCubeDoc::OnNewDocument() {
  pathName_.clear();
  title_ = kUntitled;
  return true;
}

bool CCubeDoc::OnOpenDocument(const QString& path) {
  // Opened and closed again at once; nothing is read. The same opening as an
  // object's: only a regular file counts, and a FIFO is not waited on.
  return FileBytes::Open(QFile::encodeName(path).toStdString()) != nullptr;
}

void CCubeDoc::SetPathName(const QString& path) {
  pathName_ = path;
  title_ = QFileInfo(path).fileName();
}

}  // namespace krovane
