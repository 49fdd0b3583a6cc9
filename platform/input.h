// Mouse flags, virtual-key codes, message codes and command identifiers of the
// framework the viewer was designed on; the back ends translate their events
// into these.
#pragma once

#include <cstdint>

namespace krovane {

// Mouse-message flags.
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;

// Virtual-key codes (the digits and letters are their ASCII codes).
inline constexpr std::uint32_t VK_SHIFT = 0x10;
inline constexpr std::uint32_t VK_CONTROL = 0x11;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
inline constexpr std::uint32_t VK_F6 = 0x75;
inline constexpr std::uint32_t VK_1 = 0x31;
inline constexpr std::uint32_t VK_2 = 0x32;
inline constexpr std::uint32_t VK_3 = 0x33;
inline constexpr std::uint32_t VK_C = 0x43;

// Messages that the splash screen watches.
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr std::uint32_t WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr std::uint32_t WM_NCMBUTTONDOWN = 0x00A7;

// Command identifiers.
inline constexpr int ID_SPIN = 32772;
inline constexpr int ID_LOAD_NEW_OBJECT = 32777;
inline constexpr int ID_OPTIONS = 32779;
inline constexpr int ID_ENVIRONMENT_MAP = 32782;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;

// The view's spin timer.
inline constexpr int kSpinTimerId = 1;
inline constexpr int kSpinTimerPeriodMs = 15;

}  // namespace krovane
