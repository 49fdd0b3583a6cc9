// What the desktop tests share.
#include "tests/app/desktop_test_support.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include "app/splash_window.h"
#include "tests/support/test_paths.h"

namespace krovane::test {

// The watcher polls every 20 ms instead of reacting to a show event; the timer fires inside a
// dialog's exec() because that runs a local event loop.
ModalWatcher::ModalWatcher() {
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Poll);
  timer_.start();
}

void ModalWatcher::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  // The same widget seen again only matters for timing: after 10000 ms open it is failed and
  // closed.
  if (modal == last_) {
    if (lastSince_.elapsed() > 10000) {
      QTest::qFail("a modal window was left open", __FILE__, __LINE__);
      if (auto* box = qobject_cast<QMessageBox*>(modal))
        box->accept();
      else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      // Restarting the clock means a widget that refuses to close is retried every ten seconds,
      // not on every 20 ms poll.
      lastSince_.restart();
    }
    return;
  }
  last_ = modal;
  lastSince_.restart();
  // The filter lets eventFilter forget the widget on Hide, so the same object shown again gets the
  // next queued handler.
  modal->installEventFilter(this);  // a widget shown again counts as new
  // Queued handlers are used first-in first-out, one per newly seen modal widget, and take the
  // place of the default answer.
  if (!handlers_.empty()) {
    Handler handler = std::move(handlers_.front());
    handlers_.pop_front();
    handler(modal);
    return;
  }
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    // The splash flag records whether a splash window exists at the moment the box is first seen.
    boxes.push_back(
        {box->windowTitle(), box->text(), box->icon(), CSplashWindow::Current() != nullptr});
    // The box is accepted from a later event-loop turn, after Poll has returned.
    Later([box] { box->accept(); });
    return;
  }
  if (auto* dialog = qobject_cast<QDialog*>(modal)) Later([dialog] { dialog->reject(); });
}

bool ModalWatcher::eventFilter(QObject* watched, QEvent* event) {
  // Only a Hide of the tracked widget clears it; other events pass through untouched.
  if (event->type() == QEvent::Hide && watched == last_) {
    watched->removeEventFilter(this);
    last_ = nullptr;
  }
  return QObject::eventFilter(watched, event);
}

// A zero-delay single shot runs on the next event-loop turn; with qApp as context it is dropped if
// the application object goes first.
void Later(std::function<void()> fn) {
  QTimer::singleShot(0, qApp, std::move(fn));
}

namespace {

// Each check is rescheduled 10 ms later, and since travels by value so the original start time is
// kept. With the default 10000 ms that is roughly a thousand checks. On timeout the test fails and
// then() never runs.
void PollUntil(std::function<bool()> ready, std::function<void()> then, QElapsedTimer since,
               int timeoutMs) {
  if (ready()) {
    then();
  } else if (since.elapsed() > timeoutMs) {
    QTest::qFail("the awaited state never came", __FILE__, __LINE__);
  } else {
    QTimer::singleShot(10, qApp, [=] { PollUntil(ready, then, since, timeoutMs); });
  }
}

}  // namespace

void When(std::function<bool()> ready, std::function<void()> then, int timeoutMs) {
  QElapsedTimer since;
  since.start();
  // Even when ready() already holds, then() runs only after the caller has returned.
  Later([=] { PollUntil(ready, then, since, timeoutMs); });
}

namespace {

// Returns false when xdotool cannot be found, has not finished within 5000 ms, crashed or exited
// with a non-zero code.
bool RunXdotool(const QStringList& arguments) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (xdotool.isEmpty()) return false;
  QProcess process;
  process.start(xdotool, arguments);
  // The program's own events must go on while xdotool waits for the server.
  if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 5000))
    return false;
  // Fifty more milliseconds of event processing let the input that xdotool sent reach the widgets
  // before the caller checks them.
  QTest::qWait(50);
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

bool PressKeys(const char* keys) {
  return RunXdotool({"key", keys});
}

bool ClickAt(QWidget* widget, const QRect& rect) {
  // xdotool moves the pointer in screen coordinates, so the rectangle's centre is mapped to global
  // ones.
  const QPoint at = widget->mapToGlobal(rect.center());
  return RunXdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

Program::Program(const std::vector<std::string>& arguments, bool keepSplash,
                 const char* profileText, std::future<PreparedObject>* readAhead) {
  // dir_ is declared before profileFile_, so the temporary folder exists by the time this path is
  // built in it.
  profileFile_ = dir_.filePath("config/krovane/krovane.ini");
  if (profileText != nullptr) {
    QDir().mkpath(QFileInfo(profileFile_).absolutePath());
    QFile profile(profileFile_);
    if (profile.open(QIODevice::WriteOnly)) profile.write(profileText);
  }
  app_ = std::make_unique<CViewerApp>(profileFile_);
  app_->SetStartupReading(readAhead);
  started_ = app_->InitInstance(arguments);
  // The splash is closed only when the start succeeded.
  if (started_ && !keepSplash) CSplashWindow::CloseSplash();
}

Program::~Program() {
  if (app_) app_->ExitInstance();
  app_.reset();
  // Flushing deferred deletes removes objects queued by deleteLater during shutdown before the
  // next test begins.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool Program::WaitShown() {
  if (!QTest::qWaitForWindowExposed(&Frame())) return false;
  return QTest::qWaitFor([this] { return Window().SwapCount() > 0; }, 5000);
}

bool Program::Focus() {
  Frame().activateWindow();
  Window().requestActivate();
  return QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == &Window(); }, 5000);
}

bool Program::Redraw() {
  // Comparing with the count taken before Invalidate ensures that a frame swapped earlier does not
  // satisfy the wait.
  const int before = Window().SwapCount();
  Window().Invalidate();
  return QTest::qWaitFor([this, before] { return Window().SwapCount() > before; }, 5000);
}

QImage Program::GrabView() {
  QWidget* view = Frame().ViewWidget();
  const QPoint at = view->mapToGlobal(QPoint(0, 0));
  // The view is grabbed from the screen at its global position and converted to RGB32, so callers
  // compare pixels in one format.
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, at.x(), at.y(), view->width(), view->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

QImage Program::GrabFrame() {
  const QRect frame = Frame().frameGeometry();
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

void Program::Drop(const QStringList& paths, bool onView) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  QObject* target = onView ? static_cast<QObject*>(&Window()) : static_cast<QObject*>(&Frame());
  const QPointF at(10, 10);
  // An enter event is sent before the drop, with the same data and the point (10, 10), as a real
  // drag would do.
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
}

QString SamplePath() {
  return QString::fromStdString(SourcePath("samples/knot.lwo"));
}

QString DataFile(const char* relative) {
  return QDir::cleanPath(QString::fromStdString(DataPath(relative)));
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

int CountNonBackground(const QImage& image, QColor background, int tolerance) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // A pixel counts when any channel differs by more than tolerance. With a black background
      // and tolerance 8, (9, 0, 0) counts but (8, 8, 8) does not.
      if (std::abs(c.red() - background.red()) > tolerance ||
          std::abs(c.green() - background.green()) > tolerance ||
          std::abs(c.blue() - background.blue()) > tolerance)
        ++count;
    }
  }
  return count;
}

QString SaveForInspection(const QImage& image, const QString& name) {
  // The image format follows the extension of name.
  const QString path = QCoreApplication::applicationDirPath() + "/" + name;
  image.save(path);
  return path;
}

}  // namespace krovane::test
