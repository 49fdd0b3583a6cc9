// The view's drawable on Qt.
#include "platform/qt/gl_window.h"

#include <GL/gl.h>

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QExposeEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QResizeEvent>
#include <cmath>
#include <cstring>

#include "platform/qt/qt_input.h"

namespace krovane {

namespace {

QSurfaceFormat FormatFor(const PixelFormatDescriptor& wanted) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);  // fixed-function GL
  format.setVersion(2, 1);
  format.setSwapBehavior((wanted.dwFlags & PFD_DOUBLEBUFFER) ? QSurfaceFormat::DoubleBuffer
                                                             : QSurfaceFormat::SingleBuffer);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(0);
  // Qt's default format has no depth buffer; 24 bits is what every X server
  // offers (the view asks for 32).
  format.setDepthBufferSize(wanted.cDepthBits > 0 ? 24 : 0);
  format.setStencilBufferSize(0);
  return format;
}

}  // namespace

std::vector<std::string> DroppedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

QtGlWindow::QtGlWindow(Notifier& notices) : notices_(notices) {
  setSurfaceType(QSurface::OpenGLSurface);
  PixelFormatDescriptor wanted;
  wanted.dwFlags = PFD_DOUBLEBUFFER;
  wanted.cDepthBits = 24;
  setFormat(FormatFor(wanted));
}

QtGlWindow::~QtGlWindow() {
  for (auto& [id, timer] : timers_) timer.stop();
  DeleteContext();
}

int QtGlWindow::ClientWidth() const {
  return static_cast<int>(std::lround(width() * devicePixelRatio()));
}

int QtGlWindow::ClientHeight() const {
  return static_cast<int>(std::lround(height() * devicePixelRatio()));
}

int QtGlWindow::ChoosePixelFormat(const PixelFormatDescriptor& wanted) {
  // Qt chooses the real configuration when the window is created; what it
  // cannot give is a drawable that is not for OpenGL or not RGBA.
  if (!(wanted.dwFlags & PFD_SUPPORT_OPENGL) || wanted.iPixelType != 0) return 0;
  return 1;
}

bool QtGlWindow::SetPixelFormat(int format, const PixelFormatDescriptor& wanted) {
  if (format != 1) return false;
  if (handle() == nullptr) {  // a created window keeps the format it has
    setFormat(FormatFor(wanted));
    create();
  }
  return handle() != nullptr;
}

PixelFormatDescriptor QtGlWindow::DescribePixelFormat() const {
  const QSurfaceFormat f = context_ ? context_->format() : format();
  PixelFormatDescriptor pfd;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                (f.swapBehavior() == QSurfaceFormat::SingleBuffer ? 0u : PFD_DOUBLEBUFFER);
  pfd.cRedBits = static_cast<std::uint8_t>(f.redBufferSize());
  pfd.cGreenBits = static_cast<std::uint8_t>(f.greenBufferSize());
  pfd.cBlueBits = static_cast<std::uint8_t>(f.blueBufferSize());
  pfd.cRedShift = 16;
  pfd.cGreenShift = 8;
  pfd.cBlueShift = 0;
  pfd.cColorBits = static_cast<std::uint8_t>(pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits);
  pfd.cAlphaBits = static_cast<std::uint8_t>(std::max(0, f.alphaBufferSize()));
  pfd.cDepthBits = static_cast<std::uint8_t>(std::max(0, f.depthBufferSize()));
  return pfd;
}

bool QtGlWindow::CreateContext() {
  if (handle() == nullptr) create();
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(format());
  if (!context->create() || !context->makeCurrent(this)) return false;
  context_ = std::move(context);
  return true;
}

bool QtGlWindow::HasContext() const {
  return context_ && context_->isValid();
}

void QtGlWindow::DeleteContext() {
  if (!context_) return;
  context_->doneCurrent();
  context_.reset();
}

void QtGlWindow::SwapBuffers() {
  if (capture_ != nullptr) {
    // A frame drawn for DrawAndCapture: read from its framebuffer object,
    // nothing to show. GL's first row is the bottom one.
    const std::size_t row = static_cast<std::size_t>(captureWidth_) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(captureHeight_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, captureWidth_, captureHeight_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    capture_->resize(pixels.size());
    for (int y = 0; y < captureHeight_; ++y)
      std::memcpy(capture_->data() + static_cast<std::size_t>(y) * row,
                  pixels.data() + static_cast<std::size_t>(captureHeight_ - 1 - y) * row, row);
    capture_ = nullptr;
    return;
  }
  // Swapping a window that is not on the screen is undefined in Qt; the
  // frame is dropped, and the next expose draws it again.
  if (!context_ || !isExposed()) return;
  // The context stays current; only another context made current by someone
  // else (none in this program) would need this.
  if (QOpenGLContext::currentContext() != context_.get()) context_->makeCurrent(this);
  context_->swapBuffers(this);
  ++swapCount_;
  if (swapHook_) swapHook_(swapCount_);
}

std::vector<std::uint8_t> QtGlWindow::DrawAndCapture(int& width, int& height) {
  std::vector<std::uint8_t> frame;
  width = height = 0;
  const int w = ClientWidth(), h = ClientHeight();
  if (client_ == nullptr || !HasContext() || w <= 0 || h <= 0) return frame;
  if (QOpenGLContext::currentContext() != context_.get()) context_->makeCurrent(this);
  // The frame goes to a framebuffer object of 8-bit RGBA and a 24-bit depth
  // buffer, as the headless window's: the picture does not depend on the
  // window's pixel format (Mesa rounds some shades one step apart in a
  // window's BGRX buffer), so it is the one krovane --render draws.
  QOpenGLFunctions* gl = context_->functions();
  GLuint framebuffer = 0, colour = 0, depth = 0;
  gl->glGenFramebuffers(1, &framebuffer);
  gl->glGenRenderbuffers(1, &colour);
  gl->glGenRenderbuffers(1, &depth);
  gl->glBindRenderbuffer(GL_RENDERBUFFER, colour);
  gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  gl->glBindRenderbuffer(GL_RENDERBUFFER, depth);
  gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  gl->glBindRenderbuffer(GL_RENDERBUFFER, 0);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    capture_ = &frame;
    captureWidth_ = w;
    captureHeight_ = h;
    client_->OnDraw();
    capture_ = nullptr;  // a frame that was dropped never reached the swap
  }
  gl->glBindFramebuffer(GL_FRAMEBUFFER, context_->defaultFramebufferObject());
  gl->glDeleteFramebuffers(1, &framebuffer);
  gl->glDeleteRenderbuffers(1, &colour);
  gl->glDeleteRenderbuffers(1, &depth);
  if (!frame.empty()) {
    width = w;
    height = h;
  }
  requestUpdate();  // the window shows the new frame at its next paint
  return frame;
}

void QtGlWindow::Invalidate() {
  requestUpdate();
}

void QtGlWindow::RedrawNow() {
  if (client_ != nullptr && isExposed()) client_->OnDraw();
}

void QtGlWindow::SetTimer(int id, int periodMs) {
  timers_[id].start(periodMs, this);
}

void QtGlWindow::KillTimer(int id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second.stop();
}

void QtGlWindow::RemoveQueuedTimerTicks() {
  // Nothing to remove: Qt never queues ticks. A timer that fell behind while
  // a frame was drawn fires once and is rescheduled from the current time,
  // so the ticks missed meanwhile are already dropped.
}

bool QtGlWindow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::UpdateRequest:
      RedrawNow();
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(e);
      if (DroppedFiles(drag->mimeData()).empty()) {
        drag->ignore();
      } else {
        drag->acceptProposedAction();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(e);
      const std::vector<std::string> paths = DroppedFiles(drop->mimeData());
      if (paths.empty()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      if (client_ != nullptr) client_->OnDropFiles(paths);
      return true;
    }
    default:
      return QWindow::event(e);
  }
}

void QtGlWindow::exposeEvent(QExposeEvent*) {
  RedrawNow();
}

void QtGlWindow::resizeEvent(QResizeEvent*) {
  if (client_ == nullptr) return;
  client_->OnSize(ClientWidth(), ClientHeight());
  // Whatever changed the size (the frame, the toolbar hidden, moved or
  // docked elsewhere), the picture must follow at once with the new aspect:
  // the window system sends no expose for a child that shrinks, nor always
  // for one that grows.
  requestUpdate();
}

void QtGlWindow::mousePressEvent(QMouseEvent* e) {
  if (client_ == nullptr) return;
  const PointerState held = PointerStateFromQt(e->buttons(), e->modifiers());
  const QPointF p = e->position() * devicePixelRatio();
  const int x = static_cast<int>(std::floor(p.x())), y = static_cast<int>(std::floor(p.y()));
  if (e->button() == Qt::LeftButton) client_->OnLButtonDown(held, x, y);
  if (e->button() == Qt::RightButton) client_->OnRButtonDown(held, x, y);
}

void QtGlWindow::mouseMoveEvent(QMouseEvent* e) {
  if (client_ == nullptr) return;
  // The view does not capture the mouse: a drag that leaves the window is
  // followed again only when the pointer comes back (X grabs the pointer for
  // us during a drag, so the moves outside are dropped here).
  const QPointF p = e->position() * devicePixelRatio();
  const int x = static_cast<int>(std::floor(p.x())), y = static_cast<int>(std::floor(p.y()));
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return;
  client_->OnMouseMove(PointerStateFromQt(e->buttons(), e->modifiers()), x, y);
}

void QtGlWindow::keyPressEvent(QKeyEvent* e) {
  if (client_ == nullptr || IsSystemKey(e->key(), e->modifiers())) return;
  client_->OnKeyDown(ViewKeyFromQt(e->key(), e->modifiers()));
}

void QtGlWindow::timerEvent(QTimerEvent* e) {
  for (auto& [id, timer] : timers_) {
    if (timer.timerId() == e->timerId()) {
      if (client_ != nullptr) client_->OnTimer(id);
      return;
    }
  }
  QWindow::timerEvent(e);
}

}  // namespace krovane
