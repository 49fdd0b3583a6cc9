// Qt key and mouse state in the framework's terms: virtual-key codes and
// mouse-message flags.
#pragma once

#include <QtCore/Qt>
#include <cstdint>

namespace krovane {

// The virtual-key code of a Qt key: digits and letters as their ASCII upper
// case, keypad digits as VK_NUMPAD0..9, modifiers, function, cursor and
// editing keys by their framework codes, punctuation by the codes of the US
// layout (shifted symbols give their unshifted key, so Shift+1 is '1').
// Returns kVkUnknown for keys without a code.
std::uint32_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers);
inline constexpr std::uint32_t kVkUnknown = 0xFF;

// True for the presses the framework reports as system keys (WM_SYSKEYDOWN):
// any key while Alt is held, Alt itself and F10. The view does not see them.
bool IsSystemKey(int key, Qt::KeyboardModifiers modifiers);

// MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_SHIFT and MK_CONTROL from Qt state.
std::uint32_t MouseFlagsFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace krovane
