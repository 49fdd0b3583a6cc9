// Notices as modal Qt message boxes.
#include "platform/qt/qt_notifier.h"

#include <QtWidgets/QMessageBox>

namespace krovane {

void QtNotifier::Show(const Notice& notice) {
  const QString caption =
      notice.caption.empty() ? defaultCaption_ : QString::fromStdString(notice.caption);
  QMessageBox box(notice.icon == NoticeIcon::kWarning ? QMessageBox::Warning : QMessageBox::NoIcon,
                  caption, QString::fromLocal8Bit(notice.text.c_str()), QMessageBox::Ok,
                  owner_.data());
  box.setTextFormat(Qt::PlainText);  // file names and messages are shown as they are
  box.exec();
}

}  // namespace krovane
