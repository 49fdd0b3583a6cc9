// CCubeView: the view that draws the object (or the arrow while none is
// loaded) and turns mouse, key, timer and menu events into view changes.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/notice.h"
#include "platform/view_window.h"
#include "view/palette.h"
#include "view/render_settings.h"
#include "view/viewer_state.h"

namespace krovane {

struct PreparedObject;

// The application's title: the caption of the framework's own notices.
inline constexpr char kApplicationTitle[] = "cube";

// What the start-up load did (see LoadObjectFile).
enum class LoadResult {
  kNothing,    // no path given
  kLoaded,     // the object was read, smoothed, compiled and framed
  kNotOpened,  // the file could not be opened; a notice said why
  kRefused,    // the reader refused the file, or memory ran out, after a notice
};

// The view. It draws through the window's one rendering context, which it
// creates in OnCreate and deletes in OnDestroy; every GL-touching member
// needs that context current (the window keeps it so). All calls come from
// the one user-interface thread.
//
// The host (Qt window, headless window, tests) makes the view after the
// window, calls OnCreate once, OnSize with the client size whenever it
// changes, OnDraw for every paint, the input handlers with the framework's
// flags (MK_*), key codes (VK_*) and timer ids of platform/input.h, and
// OnDestroy before the window goes away.
class CCubeView {
 public:
  // window and viewer must outlive the view. notifier shows the notices that
  // have no owner window (the reader's, the image reader's, files that
  // cannot be opened); the window's own notices go to window.Notices().
  // commandLinePath is the object to load at start-up, empty for none.
  CCubeView(ViewWindow& window, ViewerState& viewer, Notifier& notifier,
            std::string commandLinePath);
  CCubeView(const CCubeView&) = delete;
  CCubeView& operator=(const CCubeView&) = delete;

  // The command-line object already being read and smoothed on another
  // thread (ReadObjectFile at the start-up threshold): the set-up adopts it
  // instead of reading the file. Must stay alive until OnCreate returns;
  // null (the default) reads the file at set-up.
  void SetStartupReading(std::future<PreparedObject>* reading) { startupReading_ = reading; }

  // Window creation: SetupScene, then the window text. Returns 0.
  int OnCreate();
  // Window destruction: stops timer 1, deletes the rendering context, drops
  // the palette. Safe to call when OnCreate stopped early.
  void OnDestroy();

  // Paint: draws one frame (DrawScene).
  void OnDraw();
  // Reports the background as erased (non-zero); every frame covers it.
  int OnEraseBkgnd();
  // New client size in pixels.
  void OnSize(int cx, int cy);

  // Input: what is held during the event and window coordinates; a key
  // press as the view's key (auto-repeat sends it again).
  void OnLButtonDown(PointerState held, int x, int y);
  void OnRButtonDown(PointerState held, int x, int y);
  void OnMouseMove(PointerState held, int x, int y);
  void OnKeyDown(ViewKey key);
  void OnTimer(int timerId);

  // Commands Spin and Environment map; the update handlers return whether
  // the menu item is checked.
  void OnSpin();
  bool OnUpdateSpin() const;
  void OnEnvironmentMap();
  bool OnUpdateEnvironmentMap() const;

  // Scene set-up at window creation (context, fixed GL state, environment
  // texture, start-up load, framing).
  void SetupScene();
  // Chooses and sets the pixel format; 0 after a notice when that fails.
  int InitPixelFormat();
  // Builds the palette when the pixel format set needs one.
  void BuildLogicalPalette();

  // Uploads Viewer().envImage as the environment texture (the library's
  // default 2-D texture, all mipmap levels); nothing when there is no image.
  void UploadEnvironmentMap();

  // Compiles display list 1 from the model store. Needs the context.
  void CompileModelList();
  // Deletes display list 1 and releases the model store's arrays.
  void ReleaseModel();
  // Sets boundingRadius from the model's extents.
  void ComputeBoundingRadius();

  // Draws one frame and swaps; dropped while another frame is being drawn.
  void DrawScene();
  // Turns rotation by one trackball step (rotationStepX, rotationStepY).
  void ApplyRotationStep();

  ViewState& State() { return state_; }
  const ViewState& State() const { return state_; }
  ViewerState& Viewer() { return viewer_; }
  const ViewerState& Viewer() const { return viewer_; }
  ViewWindow& Window() { return window_; }
  Notifier& Notices() { return notifier_; }
  const std::string& CommandLinePath() const { return commandLinePath_; }
  // The start-up load's outcome, known after OnCreate.
  LoadResult StartupLoad() const { return startupLoad_; }
  // The palette built at set-up; empty on true-colour drawables.
  const std::vector<PaletteEntry>& Palette() const { return palette_; }

 private:
  ViewWindow& window_;
  ViewerState& viewer_;
  Notifier& notifier_;
  std::string commandLinePath_;
  ViewState state_;
  std::vector<PaletteEntry> palette_;
  LoadResult startupLoad_ = LoadResult::kNothing;
  std::future<PreparedObject>* startupReading_ = nullptr;
};

}  // namespace krovane
