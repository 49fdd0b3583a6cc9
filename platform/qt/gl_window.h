// The view's drawable on Qt: a QWindow with its own OpenGL context, which
// turns Qt's events into the view's handler calls in our own input terms.
#pragma once

#include <QtCore/QBasicTimer>
#include <QtGui/QWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/view_window.h"

class QMimeData;
class QOpenGLContext;

namespace krovane {

// What the window reports to the one who owns the view, in our own terms
// (pointer state, view keys, timer ids, client pixels).
class GlWindowClient {
 public:
  virtual ~GlWindowClient() = default;
  virtual void OnDraw() = 0;
  virtual void OnSize(int cx, int cy) = 0;
  virtual void OnLButtonDown(PointerState held, int x, int y) = 0;
  virtual void OnRButtonDown(PointerState held, int x, int y) = 0;
  virtual void OnMouseMove(PointerState held, int x, int y) = 0;
  virtual void OnKeyDown(ViewKey key) = 0;
  virtual void OnTimer(int id) = 0;
  // Local files dropped on the window, in the order the drop lists them.
  virtual void OnDropFiles(const std::vector<std::string>& paths) = 0;
};

// The local files of a drop, in order, in the file system's encoding (other
// URLs are left out).
std::vector<std::string> DroppedFiles(const QMimeData* data);

// A double-buffered RGBA window with a 24-bit depth buffer and one
// compatibility-profile context, which CreateContext makes current once; it
// stays current until DeleteContext. Frames are drawn by the client inside
// its handlers and shown by SwapBuffers. Embed it in a widget with
// QWidget::createWindowContainer.
class QtGlWindow : public QWindow, public ViewWindow {
 public:
  explicit QtGlWindow(Notifier& notices);
  ~QtGlWindow() override;

  // The receiver of the window's events; may be null (events are dropped).
  void SetClient(GlWindowClient* client) { client_ = client; }
  QOpenGLContext* Context() const { return context_.get(); }
  // Number of buffer swaps that reached the screen (for tests and timing).
  int SwapCount() const { return swapCount_; }
  // Called after every swap that reached the screen, with the swap count.
  void SetSwapHook(std::function<void(int)> hook) { swapHook_ = std::move(hook); }

  // Has the client draw a frame at once into an offscreen buffer of the
  // client size and returns it: ClientWidth() x ClientHeight() pixels of
  // red, green, blue, alpha, top row first (alpha 255). The window itself
  // shows a new frame at its next paint. Empty when no frame was drawn (no
  // client or context, an empty window, or a frame already being drawn).
  std::vector<std::uint8_t> DrawAndCapture(int& width, int& height);

  // ViewWindow.
  int ClientWidth() const override;
  int ClientHeight() const override;
  int ChoosePixelFormat(const PixelFormatDescriptor& wanted) override;
  bool SetPixelFormat(int format, const PixelFormatDescriptor& wanted) override;
  PixelFormatDescriptor DescribePixelFormat() const override;
  bool CreateContext() override;
  bool HasContext() const override;
  void DeleteContext() override;
  void SwapBuffers() override;
  void Invalidate() override;
  void RedrawNow() override;
  void SetTimer(int id, int periodMs) override;
  void KillTimer(int id) override;
  void RemoveQueuedTimerTicks() override;
  Notifier& Notices() override { return notices_; }

 protected:
  bool event(QEvent* e) override;
  void exposeEvent(QExposeEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  Notifier& notices_;
  GlWindowClient* client_ = nullptr;
  std::unique_ptr<QOpenGLContext> context_;
  std::map<int, QBasicTimer> timers_;  // by the view's timer id
  int swapCount_ = 0;
  std::function<void(int)> swapHook_;
  // While DrawAndCapture draws: where SwapBuffers puts the frame, and its size.
  std::vector<std::uint8_t>* capture_ = nullptr;
  int captureWidth_ = 0;
  int captureHeight_ = 0;
};

}  // namespace krovane
