// The splash screen.
#include "app/splash_window.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>

#include "platform/qt/qt_input.h"

namespace krovane {

// State shared across the class: current_ holds the one splash shown; the splash stays off until
// SetSplashEnabled.
bool CSplashWindow::enabled_ = false;
CSplashWindow* CSplashWindow::current_ = nullptr;
int CSplashWindow::timerPeriodMs_ = kSplashTimerMs;

void CSplashWindow::SetSplashEnabled(bool enabled) {
  enabled_ = enabled;
}

CSplashWindow* CSplashWindow::Current() {
  return current_;
}

void CSplashWindow::SetTimerPeriod(int ms) {
  timerPeriodMs_ = ms;
}

void CSplashWindow::CloseSplash() {
  if (current_ != nullptr) current_->HideSplashScreen();
}

void CSplashWindow::OpenSplash(QWidget* owner) {
  // current_ is set before Create, so a failed Create is cleaned up by the destructor.
  if (!enabled_ || current_ != nullptr) return;
  auto* splash = new CSplashWindow(owner);
  current_ = splash;
  if (!splash->Create()) {
    delete splash;  // clears current_; nothing shown, nothing said
    return;
  }
  // repaint paints at once, so the picture appears before the event loop runs.
  splash->repaint();
}

CSplashWindow::CSplashWindow(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setCursor(Qt::ArrowCursor);
}

CSplashWindow::~CSplashWindow() {
  if (current_ == this) current_ = nullptr;
}

bool CSplashWindow::Create() {
  if (!bitmap_.load(kSplashPicture)) return false;
  setFixedSize(bitmap_.size());
  QWidget* owner = parentWidget();
  const QRect area = owner != nullptr && owner->isVisible()
                         ? owner->frameGeometry()
                         : QGuiApplication::primaryScreen()->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
  show();
  // The QBasicTimer sends timerEvent to this widget after the period, which hides the splash.
  timer_.start(timerPeriodMs_, this);
  return true;
}

void CSplashWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, bitmap_);
}

void CSplashWindow::timerEvent(QTimerEvent*) {
  HideSplashScreen();
}

void CSplashWindow::HideSplashScreen() {
  timer_.stop();
  // current_ is cleared first, so a press or CloseSplash arriving before deleteLater runs does
  // nothing.
  current_ = nullptr;
  QWidget* owner = parentWidget();
  hide();
  deleteLater();  // may be inside one of its own handlers
  // The owner is repainted where the splash covered it.
  if (owner != nullptr) owner->update();
}

void CSplashWindow::FilterSplashMessage(PressKind press) {
  // kOther marks an event that is not a key or mouse press.
  if (current_ != nullptr && press != PressKind::kOther) current_->HideSplashScreen();
}

bool SplashEventFilter::eventFilter(QObject* watched, QEvent* event) {
  CSplashWindow::FilterSplashMessage(PressKindOf(*event));
  return QObject::eventFilter(watched, event);
}

}  // namespace krovane
