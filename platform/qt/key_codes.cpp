// Qt key and mouse state in the framework's terms.
#include "platform/qt/key_codes.h"

#include "platform/input.h"

namespace krovane {

namespace {

// One row of a lookup table: a Qt key value and the framework code it maps to. Each table is
// scanned front to back, and the first row whose qt value matches wins.
struct KeyCode {
  int qt;
  std::uint32_t vk;
};

// Keys whose code is not their ASCII value.
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, 0x12},
    {Qt::Key_AltGr, 0x12},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // Shifted digits of the US layout.
    {Qt::Key_ParenRight, 0x30},
    {Qt::Key_Exclam, 0x31},
    {Qt::Key_At, 0x32},
    {Qt::Key_NumberSign, 0x33},
    {Qt::Key_Dollar, 0x34},
    {Qt::Key_Percent, 0x35},
    {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Ampersand, 0x37},
    {Qt::Key_Asterisk, 0x38},
    {Qt::Key_ParenLeft, 0x39},
    // Punctuation (VK_OEM_*), unshifted and shifted.
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
};

// Keypad keys other than the digits.
constexpr KeyCode kKeypad[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D}, {Qt::Key_Period, 0x6E},
    {Qt::Key_Comma, 0x6E},    {Qt::Key_Slash, 0x6F}, {Qt::Key_Enter, 0x0D},
};

}  // namespace

std::uint32_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  // Digits split on KeypadModifier: Key_7 gives 0x30 + 7 = 0x37 on the main row and 0x60 + 7 =
  // 0x67 on the keypad.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    const auto digit = static_cast<std::uint32_t>(key - Qt::Key_0);
    return keypad ? 0x60 + digit : 0x30 + digit;
  }
  // Qt's letter keys carry their upper-case ASCII value whatever the Shift state, so the key is
  // returned as it is.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint32_t>(key);
  // Qt's function keys are contiguous: Key_F5 gives 0x70 + 4 = 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return 0x70 + static_cast<std::uint32_t>(key - Qt::Key_F1);
  // The keypad table is searched before kKeys because Asterisk, Plus, Minus, Period, Slash and
  // Enter appear in both. Key_Plus gives 0x6B from the keypad and 0xBB from the main keyboard.
  if (keypad) {
    for (const KeyCode& k : kKeypad)
      if (k.qt == key) return k.vk;
  }
  for (const KeyCode& k : kKeys)
    if (k.qt == key) return k.vk;
  // Any key in neither a range nor a table ends here, such as Key_F25 or a symbol outside the US
  // layout.
  return kVkUnknown;
}

bool IsSystemKey(int key, Qt::KeyboardModifiers modifiers) {
  // Only the Alt modifier or these two keys count; Meta, Control and Shift play no part.
  return modifiers.testFlag(Qt::AltModifier) || key == Qt::Key_Alt || key == Qt::Key_F10;
}

std::uint32_t MouseFlagsFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  // Alt and Meta are not reported, nor are buttons beyond the three tested; with nothing held the
  // result is 0.
  std::uint32_t flags = 0;
  if (buttons.testFlag(Qt::LeftButton)) flags |= MK_LBUTTON;
  if (buttons.testFlag(Qt::RightButton)) flags |= MK_RBUTTON;
  if (buttons.testFlag(Qt::MiddleButton)) flags |= MK_MBUTTON;
  if (modifiers.testFlag(Qt::ShiftModifier)) flags |= MK_SHIFT;
  if (modifiers.testFlag(Qt::ControlModifier)) flags |= MK_CONTROL;
  return flags;
}

}  // namespace krovane
