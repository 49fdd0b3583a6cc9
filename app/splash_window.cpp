// The splash screen.
#include "app/splash_window.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>

#include "platform/input.h"
#include "platform/qt/key_codes.h"

namespace krovane {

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
  if (!enabled_ || current_ != nullptr) return;
  auto* splash = new CSplashWindow(owner);
  current_ = splash;
  if (!splash->Create()) {
    delete splash;  // clears current_; nothing shown, nothing said
    return;
  }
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
  current_ = nullptr;
  QWidget* owner = parentWidget();
  hide();
  deleteLater();  // may be inside one of its own handlers
  if (owner != nullptr) owner->update();
}

void CSplashWindow::FilterSplashMessage(std::uint32_t message) {
  if (current_ == nullptr) return;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      current_->HideSplashScreen();
      break;
    default:
      break;
  }
}

bool SplashEventFilter::eventFilter(QObject* watched, QEvent* event) {
  std::uint32_t message = 0;
  switch (event->type()) {
    // Qt offers every key press to the shortcuts first, as ShortcutOverride;
    // a key that is a shortcut (F6, Ctrl+S) never arrives as KeyPress.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      message = IsSystemKey(key->key(), key->modifiers()) ? WM_SYSKEYDOWN : WM_KEYDOWN;
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const bool client = event->type() == QEvent::MouseButtonPress;
      if (mouse->button() == Qt::LeftButton) message = client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
      if (mouse->button() == Qt::RightButton) message = client ? WM_RBUTTONDOWN : WM_NCRBUTTONDOWN;
      if (mouse->button() == Qt::MiddleButton) message = client ? WM_MBUTTONDOWN : WM_NCMBUTTONDOWN;
      break;
    }
    default:
      break;
  }
  if (message != 0) CSplashWindow::FilterSplashMessage(message);
  return QObject::eventFilter(watched, event);
}

}  // namespace krovane
