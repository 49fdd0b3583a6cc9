// The document.
#include "app/cube_doc.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace krovane {

bool CCubeDoc::OnNewDocument() {
  pathName_.clear();
  title_ = kUntitled;
  return true;
}

bool CCubeDoc::OnOpenDocument(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly);  // closed again at once; nothing is read
}

void CCubeDoc::SetPathName(const QString& path) {
  pathName_ = path;
  title_ = QFileInfo(path).fileName();
}

}  // namespace krovane
