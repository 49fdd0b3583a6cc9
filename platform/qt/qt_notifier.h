// Notices as modal Qt message boxes.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include "platform/notice.h"

class QWidget;

namespace krovane {

// Shows each notice in a modal QMessageBox with one OK button, the notice's
// caption (or defaultCaption when it has none) and a warning icon when the
// notice asks for one; returns when the box is closed. The owner, when set,
// keeps the box above it; without one the box is modal for the application.
class QtNotifier : public Notifier {
 public:
  explicit QtNotifier(QString defaultCaption, QWidget* owner = nullptr)
      : defaultCaption_(std::move(defaultCaption)), owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }
  void Show(const Notice& notice) override;

 private:
  QString defaultCaption_;
  QPointer<QWidget> owner_;
};

}  // namespace krovane
