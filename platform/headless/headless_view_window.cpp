// EGL surfaceless context and framebuffer object behind the headless window.
#include "platform/headless/headless_view_window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace krovane {

namespace {

// The one EGL display of the process, initialised on first use and kept
// until the process ends (terminating it would pull it from under other
// windows' contexts). Returns EGL_NO_DISPLAY when Mesa's surfaceless
// platform is not available.
EGLDisplay SurfacelessDisplay() {
  // A function-local static runs the lambda once, on the first call; a failure is kept as well, so
  // later calls return EGL_NO_DISPLAY without trying again.
  static EGLDisplay display = [] {
    EGLDisplay d = EGL_NO_DISPLAY;
    // eglGetPlatformDisplayEXT is an extension entry point looked up at run time; it is null when
    // the EGL library does not offer it, and then the display stays EGL_NO_DISPLAY.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
      d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (d == EGL_NO_DISPLAY) return d;
    EGLint major = 0, minor = 0;
    // An initialisation failure is turned into EGL_NO_DISPLAY, so callers only have to test that
    // one value.
    if (eglInitialize(d, &major, &minor) != EGL_TRUE) return EGL_NO_DISPLAY;
    return d;
  }();
  return display;
}

// Casts an entry point looked up by name to the function pointer type T, so each Load line names
// its type only once.
template <typename T>
T Proc(const char* name) {
  return reinterpret_cast<T>(eglGetProcAddress(name));
}

}  // namespace

// The framebuffer entry points, which are looked up at run time after the context is current, and
// the names of the framebuffer and its two renderbuffers; a name of 0 means not generated yet.
struct HeadlessViewWindow::Gl {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;

  // True only when all nine entry points were found; a false result makes CreateContext delete the
  // context again.
  bool Load() {
    genFramebuffers = Proc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    deleteFramebuffers = Proc<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    bindFramebuffer = Proc<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    framebufferRenderbuffer = Proc<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    checkFramebufferStatus = Proc<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    genRenderbuffers = Proc<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
    deleteRenderbuffers = Proc<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
    bindRenderbuffer = Proc<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    renderbufferStorage = Proc<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferRenderbuffer &&
           checkFramebufferStatus && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer &&
           renderbufferStorage;
  }
};

// Negative sizes are clamped to 0, which SwapBuffers treats as nothing to read.
HeadlessViewWindow::HeadlessViewWindow(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {}

HeadlessViewWindow::~HeadlessViewWindow() {
  if (context_ != nullptr) DeleteContext();
}

// The depth request is min(cDepthBits, 24), and EGL takes it as a minimum: a request for 32 asks
// for at least 24, one for 16 asks for at least 16.
int HeadlessViewWindow::ChoosePixelFormat(const PixelFormatDescriptor& wanted) {
  EGLDisplay display = SurfacelessDisplay();
  if (display == EGL_NO_DISPLAY) return 0;
  // The drawable is a framebuffer object; the config only has to render
  // OpenGL. At least 24 depth bits, whatever more the request names.
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_BIT,
                               EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_DEPTH_SIZE,
                               std::min<EGLint>(wanted.cDepthBits, 24),
                               EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Only the first matching config is kept; a count of 0 means no config matched.
  if (eglChooseConfig(display, attributes, &config, 1, &count) != EGL_TRUE || count < 1) return 0;
  config_ = config;
  // The format number is always 1, because only one config is ever stored.
  chosenFormat_ = 1;
  return chosenFormat_;
}

// Succeeds only for the number that ChoosePixelFormat returned, so ChoosePixelFormat must come
// first; the descriptor is ignored.
bool HeadlessViewWindow::SetPixelFormat(int format, const PixelFormatDescriptor&) {
  formatSet_ = format != 0 && format == chosenFormat_;
  return formatSet_;
}

// Fixed values are reported without asking the config; before a format is set the descriptor stays
// at its defaults.
PixelFormatDescriptor HeadlessViewWindow::DescribePixelFormat() const {
  PixelFormatDescriptor pfd;
  if (!formatSet_) return pfd;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.cColorBits = 24;
  pfd.cRedBits = 8;
  pfd.cRedShift = 16;
  pfd.cGreenBits = 8;
  pfd.cGreenShift = 8;
  pfd.cBlueBits = 8;
  pfd.cBlueShift = 0;
  pfd.cDepthBits = 24;
  return pfd;
}

// A second call with a context in place succeeds at once; SetPixelFormat must have succeeded
// before.
bool HeadlessViewWindow::CreateContext() {
  if (context_ != nullptr) return true;
  EGLDisplay display = SurfacelessDisplay();
  if (display == EGL_NO_DISPLAY || !formatSet_) return false;
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return false;
  const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, config_, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) return false;
  // Made current with no surface at all; if that fails the context is destroyed here, because
  // context_ is not set yet.
  if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
    eglDestroyContext(display, context);
    return false;
  }
  // context_ is set before the framebuffer work, so that DeleteContext can release a half-built
  // drawable when a later step fails.
  context_ = context;
  gl_ = std::make_unique<Gl>();
  if (!gl_->Load() || !AllocateDrawable()) {
    DeleteContext();
    return false;
  }
  // A window's drawable starts with the viewport covering it.
  glViewport(0, 0, width_, height_);
  return true;
}

// Runs at creation and at every resize: the names are generated once, and each call only gives the
// renderbuffers new storage. It leaves the framebuffer bound.
bool HeadlessViewWindow::AllocateDrawable() {
  // Renderbuffers need at least one pixel; a 0-pixel client gets 1 x 1.
  const GLsizei w = std::max(width_, 1);
  const GLsizei h = std::max(height_, 1);
  Gl& gl = *gl_;
  if (gl.framebuffer == 0) {
    gl.genFramebuffers(1, &gl.framebuffer);
    gl.genRenderbuffers(1, &gl.colour);
    gl.genRenderbuffers(1, &gl.depth);
  }
  gl.bindRenderbuffer(GL_RENDERBUFFER, gl.colour);
  gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  gl.bindRenderbuffer(GL_RENDERBUFFER, gl.depth);
  gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
  // The framebuffer stays bound from here on, so everything drawn later lands in it and not in a
  // window.
  gl.bindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.colour);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl.depth);
  // With the framebuffer bound, drawing and glReadPixels in SwapBuffers both go to colour
  // attachment 0.
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // Resize ignores this result; an incomplete framebuffer then draws nothing.
  return gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Unbinds before deleting; setting the names back to 0 lets AllocateDrawable generate new ones and
// makes a second call return at once.
void HeadlessViewWindow::FreeDrawable() {
  Gl& gl = *gl_;
  if (gl.framebuffer == 0) return;
  gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.deleteFramebuffers(1, &gl.framebuffer);
  gl.deleteRenderbuffers(1, &gl.colour);
  gl.deleteRenderbuffers(1, &gl.depth);
  gl.framebuffer = gl.colour = gl.depth = 0;
}

void HeadlessViewWindow::DeleteContext() {
  if (context_ == nullptr) return;
  EGLDisplay display = SurfacelessDisplay();
  // The framebuffer is freed only when the entry points were loaded; after a Load failure there is
  // nothing to free.
  if (gl_ != nullptr && gl_->genFramebuffers != nullptr) FreeDrawable();
  gl_.reset();
  // The context is released from the thread before it is destroyed.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, static_cast<EGLContext>(context_));
  context_ = nullptr;
}

void HeadlessViewWindow::SwapBuffers() {
  // Every swap is counted, even one that has nothing to read.
  ++swapCount_;
  if (context_ == nullptr || width_ == 0 || height_ == 0) {
    frame_.clear();
    frameWidth_ = frameHeight_ = 0;
    return;
  }
  frameWidth_ = width_;
  frameHeight_ = height_;
  // Four bytes per pixel: a width of 640 gives rows of 2560 bytes.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
  // An alignment of 1 keeps the rows free of padding, so row * height bytes hold the whole frame.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  if (transparentBackground_) {
    // Coverage from the depth buffer rather than from the drawn alpha: lit
    // materials carry their diffuse level in alpha, so the drawn alpha says
    // nothing about what is covered. The view clears the depth to 1.0.
    std::vector<float> depth(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    // One float per pixel in the same bottom-up order, so depth index i belongs to pixel i, whose
    // alpha byte is at i * 4 + 3.
    glReadPixels(0, 0, width_, height_, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    for (std::size_t i = 0; i < depth.size(); ++i) bottomUp[i * 4 + 3] = depth[i] < 1.0f ? 255 : 0;
  }
  frame_.resize(bottomUp.size());
  // OpenGL returns the bottom row first. Row y of the frame takes row height_ - 1 - y: with a
  // height of 480, the top row comes from row 479.
  for (int y = 0; y < height_; ++y) {
    std::memcpy(frame_.data() + static_cast<std::size_t>(y) * row,
                bottomUp.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row);
  }
}

// Only marks and counts; nothing paints until Paint or RedrawNow is called.
void HeadlessViewWindow::Invalidate() {
  ++invalidateCount_;
  invalid_ = true;
}

void HeadlessViewWindow::RedrawNow() {
  Paint();
}

void HeadlessViewWindow::Paint() {
  invalid_ = false;
  if (onPaint) onPaint();
}

// Setting a timer id that is already running replaces its period.
void HeadlessViewWindow::SetTimer(int id, int periodMs) {
  timers_[id] = periodMs;
}

void HeadlessViewWindow::KillTimer(int id) {
  timers_.erase(id);
}

// Only the queued count is cleared; the timers themselves keep running.
void HeadlessViewWindow::RemoveQueuedTimerTicks() {
  queuedTicks_ = 0;
}

int HeadlessViewWindow::TimerPeriod(int id) const {
  auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second;
}

// Neither the queued ticks nor the period are looked at; only whether the timer is set.
bool HeadlessViewWindow::TickTimer(int id) {
  if (!TimerRunning(id)) return false;
  if (onTimer) onTimer(id);
  return true;
}

// The drawable is resized before onSize runs, so the hook already draws at the new size.
void HeadlessViewWindow::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Sizes up to the library's renderbuffer limit always complete; beyond
  // it the framebuffer stays incomplete and frames draw nothing.
  if (context_ != nullptr) AllocateDrawable();
  if (onSize) onSize(width_, height_);
}

}  // namespace krovane
