// Qt's key, mouse and press events in our own terms.
#include "platform/qt/qt_input.h"

#include <QtGui/QMouseEvent>

namespace krovane {

ViewKey ViewKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
  // This is tested before the key because Qt reports keypad 1 as Key_1 with KeypadModifier;
  // without the test it would pick the front view.
  if (modifiers.testFlag(Qt::KeypadModifier)) return ViewKey::kOther;
  switch (key) {
    case Qt::Key_1:
    case Qt::Key_Exclam:  // Shift+1
      return ViewKey::kFrontView;
    case Qt::Key_2:
    case Qt::Key_At:  // Shift+2
      return ViewKey::kSideView;
    case Qt::Key_3:
    case Qt::Key_NumberSign:  // Shift+3
      return ViewKey::kTopView;
    // Qt reports Key_C for both c and C. No modifier but the keypad flag is looked at, so Ctrl+C
    // also gives kResetZoom.
    case Qt::Key_C:
      return ViewKey::kResetZoom;
    default:
      return ViewKey::kOther;
  }
}

bool IsSystemKey(int key, Qt::KeyboardModifiers modifiers) {
  return modifiers.testFlag(Qt::AltModifier) || key == Qt::Key_Alt || key == Qt::Key_F10;
}

PointerState PointerStateFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  PointerState held = PointerState::kNone;
  // Each held button or modifier adds its flag: the left button with Shift gives kLeftButton |
  // kShift. Alt, Meta and other buttons add nothing.
  if (buttons.testFlag(Qt::LeftButton)) held = held | PointerState::kLeftButton;
  if (buttons.testFlag(Qt::RightButton)) held = held | PointerState::kRightButton;
  if (buttons.testFlag(Qt::MiddleButton)) held = held | PointerState::kMiddleButton;
  if (modifiers.testFlag(Qt::ShiftModifier)) held = held | PointerState::kShift;
  if (modifiers.testFlag(Qt::ControlModifier)) held = held | PointerState::kControl;
  return held;
}

PressKind PressKindOf(const QEvent& event) {
  switch (event.type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      return PressKind::kKey;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
      // The cast relies on both press types arriving as QMouseEvent. A back or forward button
      // press gives kOther.
      const Qt::MouseButton button = static_cast<const QMouseEvent&>(event).button();
      return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton
                 ? PressKind::kMouseButton
                 : PressKind::kOther;
    }
    default:
      return PressKind::kOther;
  }
}

}  // namespace krovane
