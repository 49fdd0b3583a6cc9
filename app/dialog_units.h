// Dialog units: the layout measure of the dialog templates, a quarter of the
// dialog font's average character width across and an eighth of its height
// down.
#pragma once

#include <QtCore/QRect>

class QFont;

namespace krovane {

class DialogUnits {
 public:
  // Base units of a font: the average width of the 52 letters (rounded as
  // the framework does) and the line height, in pixels.
  static DialogUnits ForFont(const QFont& font);
  DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

  int X(int units) const;  // horizontal dialog units to pixels, rounded
  int Y(int units) const;  // vertical dialog units to pixels, rounded
  // A control placed at x, y with width w and height h (template form).
  QRect Control(int x, int y, int w, int h) const;
  // The rectangle from (left, top) to (right, bottom), right and bottom
  // excluded (the framework's MapDialogRect).
  QRect Corners(int left, int top, int right, int bottom) const;
  int BaseX() const { return baseX_; }
  int BaseY() const { return baseY_; }

 private:
  int baseX_;
  int baseY_;
};

}  // namespace krovane
