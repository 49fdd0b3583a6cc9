// The window the view draws into, as the view sees it: its client size, its
// one rendering context, buffer swaps, repaints, timers and notices. The Qt
// back end implements it over a QWindow with a QOpenGLContext; the headless
// back end over an EGL surfaceless context and a framebuffer object.
#pragma once

#include <cstdint>
#include <string>

#include "platform/notice.h"

namespace krovane {

// The pixel format the view asks for (the fields that matter to a port).
struct PixelFormatDescriptor {
  std::uint16_t nSize = 40;
  std::uint16_t nVersion = 1;
  std::uint32_t dwFlags = 0;
  std::uint8_t iPixelType = 0;
  std::uint8_t cColorBits = 0;
  std::uint8_t cRedBits = 0, cRedShift = 0;
  std::uint8_t cGreenBits = 0, cGreenShift = 0;
  std::uint8_t cBlueBits = 0, cBlueShift = 0;
  std::uint8_t cAlphaBits = 0, cAlphaShift = 0;
  std::uint8_t cAccumBits = 0, cAccumRedBits = 0, cAccumGreenBits = 0, cAccumBlueBits = 0,
               cAccumAlphaBits = 0;
  std::uint8_t cDepthBits = 0;
  std::uint8_t cStencilBits = 0;
  std::uint8_t cAuxBuffers = 0;
  std::uint8_t iLayerType = 0;
  std::uint8_t bReserved = 0;
  std::uint32_t dwLayerMask = 0, dwVisibleMask = 0, dwDamageMask = 0;
};

inline constexpr std::uint32_t PFD_DOUBLEBUFFER = 0x01;
inline constexpr std::uint32_t PFD_DRAW_TO_WINDOW = 0x04;
inline constexpr std::uint32_t PFD_SUPPORT_OPENGL = 0x20;
inline constexpr std::uint32_t PFD_NEED_PALETTE = 0x80;

class ViewWindow {
 public:
  virtual ~ViewWindow() = default;

  // Client area in pixels.
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  // The drawable and its context. ChoosePixelFormat returns a format number,
  // 0 when none matches; SetPixelFormat sets it on the drawable;
  // DescribePixelFormat reports the format that is set (no PFD_NEED_PALETTE
  // on true-colour drawables). CreateContext creates the one rendering
  // context and makes it current for good; DeleteContext releases it (and
  // makes none current). A back end may do the real work in any of these
  // steps as long as the results are reported where they fail.
  virtual int ChoosePixelFormat(const PixelFormatDescriptor& wanted) = 0;
  virtual bool SetPixelFormat(int format, const PixelFormatDescriptor& wanted) = 0;
  virtual PixelFormatDescriptor DescribePixelFormat() const = 0;
  virtual bool CreateContext() = 0;
  virtual bool HasContext() const = 0;
  virtual void DeleteContext() = 0;

  // Shows the finished frame (double buffering).
  virtual void SwapBuffers() = 0;
  // Asks for a paint later (the view's OnDraw), erasing nothing.
  virtual void Invalidate() = 0;
  // Paints at once: runs the view's OnDraw before returning.
  virtual void RedrawNow() = 0;

  // Window timers: ticks arrive as the view's OnTimer(id).
  virtual void SetTimer(int id, int periodMs) = 0;
  virtual void KillTimer(int id) = 0;
  // Drops timer ticks that are waiting to be delivered to the view.
  virtual void RemoveQueuedTimerTicks() = 0;

  // Notices owned by this window.
  virtual Notifier& Notices() = 0;

  // The window's own text (not shown by a child view; kept for tools).
  virtual void SetWindowText(const std::string& text) { (void)text; }
};

}  // namespace krovane
