// The view's window without a display: an EGL surfaceless context (Mesa)
// rendering into a framebuffer object. Swaps make the finished frame
// readable, timers tick when the caller says so, notices are recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/notice.h"
#include "platform/view_window.h"

namespace krovane {

class HeadlessViewWindow : public ViewWindow {
 public:
  // A window whose client area is width x height pixels (0 allowed).
  HeadlessViewWindow(int width, int height);
  ~HeadlessViewWindow() override;
  HeadlessViewWindow(const HeadlessViewWindow&) = delete;
  HeadlessViewWindow& operator=(const HeadlessViewWindow&) = delete;

  // What the window delivers to the view it hosts: paints (OnDraw), timer
  // ticks (OnTimer) and size changes (OnSize). Unset hooks do nothing.
  std::function<void()> onPaint;
  std::function<void(int)> onTimer;
  std::function<void(int, int)> onSize;

  // ViewWindow.
  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  // Format 1 when the EGL display offers an OpenGL config with 8-bit colour
  // channels and a depth buffer of at least 24 bits, else 0.
  int ChoosePixelFormat(const PixelFormatDescriptor& wanted) override;
  bool SetPixelFormat(int format, const PixelFormatDescriptor& wanted) override;
  PixelFormatDescriptor DescribePixelFormat() const override;
  // Creates the compatibility-profile context, makes it current with no
  // surface, and binds a framebuffer object of the client size (RGBA8 colour,
  // 24-bit depth) as the drawable. False when any step fails.
  bool CreateContext() override;
  bool HasContext() const override { return context_ != nullptr; }
  void DeleteContext() override;
  // Reads the finished frame back (see Frame()).
  void SwapBuffers() override;
  void Invalidate() override;
  void RedrawNow() override;
  void SetTimer(int id, int periodMs) override;
  void KillTimer(int id) override;
  void RemoveQueuedTimerTicks() override;
  Notifier& Notices() override { return notices_; }
  void SetWindowText(const std::string& text) override { windowText_ = text; }

  // Driving the window by hand.
  // Changes the client size: the drawable follows, then onSize runs.
  void Resize(int width, int height);
  // A paint message: runs onPaint and validates the window.
  void Paint();
  // Delivers one tick of timer id when that timer runs; returns whether it did.
  bool TickTimer(int id);
  // Pretends that n ticks are waiting in the queue.
  void QueueTimerTicks(int n) { queuedTicks_ += n; }
  // With a transparent background every later frame's alpha tells what was
  // drawn: 255 where the frame left something in the depth buffer (any
  // polygon, line or point), 0 where the depth stayed at its cleared far
  // value. Red, green and blue stay exactly as drawn. Off (the default), the
  // alpha is whatever the drawing left, which no window shows.
  void SetTransparentBackground(bool on) { transparentBackground_ = on; }

  // What happened.
  bool TimerRunning(int id) const { return timers_.count(id) != 0; }
  int TimerPeriod(int id) const;  // 0 when not running
  int QueuedTimerTicks() const { return queuedTicks_; }
  int InvalidateCount() const { return invalidateCount_; }
  bool Invalid() const { return invalid_; }
  int SwapCount() const { return swapCount_; }
  const std::string& WindowText() const { return windowText_; }
  RecordingNotifier& RecordedNotices() { return notices_; }

  // The frame of the last swap: FrameWidth() x FrameHeight() pixels of
  // red, green, blue, alpha, top row first. Empty before the first swap.
  // Alpha as SetTransparentBackground says.
  const std::vector<std::uint8_t>& Frame() const { return frame_; }
  int FrameWidth() const { return frameWidth_; }
  int FrameHeight() const { return frameHeight_; }

 private:
  struct Gl;  // EGL objects and framebuffer entry points
  bool AllocateDrawable();
  void FreeDrawable();

  int width_;
  int height_;
  void* config_ = nullptr;
  int chosenFormat_ = 0;
  bool formatSet_ = false;
  void* context_ = nullptr;
  std::unique_ptr<Gl> gl_;
  std::map<int, int> timers_;
  int queuedTicks_ = 0;
  int invalidateCount_ = 0;
  bool invalid_ = false;
  int swapCount_ = 0;
  bool transparentBackground_ = false;
  std::string windowText_;
  RecordingNotifier notices_;
  std::vector<std::uint8_t> frame_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
};

}  // namespace krovane
