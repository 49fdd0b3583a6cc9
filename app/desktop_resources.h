// The pictures and texts compiled into the desktop program.
#pragma once

// Registers them with Qt (a static library's resources must be asked for by
// name). Call once after the QApplication exists; further calls do nothing.
void InitDesktopResources();
