// The pictures and texts compiled into the desktop program.
#include "app/desktop_resources.h"

#include <QtCore/QtGlobal>

// Outside any namespace, as Qt's macro needs.
void InitDesktopResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(krovane);
    return true;
  }();
  (void)done;
}
