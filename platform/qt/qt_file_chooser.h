// The file chooser as a modal QFileDialog.
#pragma once

#include <QtCore/QPointer>

#include "platform/file_chooser.h"

class QWidget;

namespace krovane {

class QtFileChooser : public FileChooser {
 public:
  // The dialog is modal over parent (may be null).
  explicit QtFileChooser(QWidget* parent) : parent_(parent) {}
  std::string Choose(const FileChoice& choice) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace krovane
