// The splash screen: the program's picture, shown for a second before the
// main window, or until the first key or mouse press.
#pragma once

#include <QtCore/QBasicTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include "platform/input.h"

namespace krovane {

inline constexpr char kSplashPicture[] = ":/krovane/splash.png";
inline constexpr int kSplashTimerMs = 1000;

class CSplashWindow : public QWidget {
 public:
  // Whether OpenSplash shows anything (off until start-up sets it).
  static void SetSplashEnabled(bool enabled);
  // Shows the splash picture over owner (centred on the owner when it is
  // visible, else on the primary screen's work area), unless the splash is
  // off or already shown. A picture that cannot be loaded shows nothing.
  static void OpenSplash(QWidget* owner);
  // Closes the splash when the event is a key or mouse press; the event
  // itself goes on to its target.
  static void FilterSplashMessage(PressKind press);
  // Closes the splash now, if it is shown.
  static void CloseSplash();
  // The splash on screen, or null.
  static CSplashWindow* Current();
  // The period after which a splash closes by itself (kSplashTimerMs). Tests
  // of the presses lengthen it, so that a slow machine cannot close the
  // splash before their press arrives.
  static void SetTimerPeriod(int ms);

  ~CSplashWindow() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  explicit CSplashWindow(QWidget* owner);
  bool Create();
  void HideSplashScreen();

  QPixmap bitmap_;
  QBasicTimer timer_;

  static bool enabled_;
  static CSplashWindow* current_;
  static int timerPeriodMs_;
};

// Watches every event of the application and hands its press kind to the
// splash screen; never stops an event.
class SplashEventFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace krovane
