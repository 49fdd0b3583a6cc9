// The input the view and the shell take: pointer buttons and modifier keys,
// the view's keys, the press kinds the splash screen watches, and the
// commands of the menu and the toolbar. Each back end converts its own
// events into these at its border.
#pragma once

#include <cstdint>

namespace krovane {

// What is held during a pointer event: buttons and modifier keys, as a set.
enum class PointerState : std::uint8_t {
  kNone = 0,
  kLeftButton = 1 << 0,
  kRightButton = 1 << 1,
  kMiddleButton = 1 << 2,
  kShift = 1 << 3,
  kControl = 1 << 4,
};

constexpr PointerState operator|(PointerState a, PointerState b) {
  return static_cast<PointerState>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

// True when every member of `what` is in `state`.
constexpr bool Has(PointerState state, PointerState what) {
  return (static_cast<std::uint8_t>(state) & static_cast<std::uint8_t>(what)) ==
         static_cast<std::uint8_t>(what);
}

// A key press as the view sees it: the keys with a meaning of their own, and
// every other key (which still stops the turning).
enum class ViewKey : std::uint8_t {
  kOther,
  kFrontView,  // the digit 1 of the main keyboard
  kSideView,   // 2
  kTopView,    // 3
  kResetZoom,  // C: pan and zoom back to their start
};

// The presses that close the splash screen, wherever they land (client area
// or window frame, system keys included); everything else is kOther.
enum class PressKind : std::uint8_t { kOther, kKey, kMouseButton };

// The commands of the menu, the toolbar and the accelerator table.
enum class Command : std::uint8_t {
  kSpin,            // File > Spin
  kLoadNewObject,   // File > New
  kExit,            // File > Exit
  kToolbar,         // View > Toolbar
  kOptions,         // View > Options
  kEnvironmentMap,  // View > Environment map
  kAbout,           // Help > About
  kFileNew,         // the framework's New: bound, but nothing sends it
  kFileOpen,        // the framework's Open: bound, but nothing sends it
  kNextPane,        // F6 in the accelerator table; nothing binds it
  kPreviousPane,    // Shift+F6; nothing binds it
  kNextObject,      // File > Next Object (Page Down): the next object of the folder
  kPreviousObject,  // File > Previous Object (Page Up)
  kSavePicture,     // File > Save Picture...: the view as PNG
  kExport,          // File > Export...: the object as glTF
  kCopyPicture,     // Edit > Copy Picture (Ctrl+C)
  kFullScreen,      // View > Full Screen (F11)
};

// The view's spin timer.
inline constexpr int kSpinTimerId = 1;
inline constexpr int kSpinTimerPeriodMs = 15;

}  // namespace krovane
