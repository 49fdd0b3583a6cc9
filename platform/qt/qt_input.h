// Qt's key, mouse and press events in our own terms (platform/input.h).
#pragma once

#include <QtCore/QEvent>
#include <QtCore/Qt>

#include "platform/input.h"

namespace krovane {

// The view's key for a Qt key: the digits 1, 2 and 3 of the main keyboard
// (also with Shift, as their shifted symbols of the US layout) and the
// letter C (with any modifier); keypad digits and every other key are
// ViewKey::kOther.
ViewKey ViewKeyFromQt(int key, Qt::KeyboardModifiers modifiers);

// True for the presses the window system keeps for itself (system keys):
// any key while Alt is held, Alt itself and F10. The view does not see them.
bool IsSystemKey(int key, Qt::KeyboardModifiers modifiers);

// The buttons held and the Shift and Control keys from Qt state.
PointerState PointerStateFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// A key press (Qt offers each as ShortcutOverride first, so a key that is a
// shortcut counts too) or a press of the left, right or middle button, in a
// window or on its frame; anything else is PressKind::kOther.
PressKind PressKindOf(const QEvent& event);

}  // namespace krovane
