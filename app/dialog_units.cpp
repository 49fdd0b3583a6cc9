// Dialog units.
#include "app/dialog_units.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>

namespace krovane {

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  // The product is widened to long long so it cannot overflow int. Half of c is added (or, for a
  // negative product, subtracted) before the truncating division, so halves round away from zero:
  // 221*6 = 1326 gives (1326+2)/4 = 332, and -1326 gives -332.
  const long long q = p >= 0 ? (p + c / 2) / c : (p - c / 2) / c;
  return static_cast<int>(q);
}

}  // namespace

DialogUnits DialogUnits::ForFont(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width =
      metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Both divisions truncate. For a width of 312 pixels, 312/26 = 12 and (12+1)/2 = 6, a base width
  // of 6.
  return DialogUnits((width / 26 + 1) / 2, metrics.height());
}

int DialogUnits::X(int units) const {
  return MulDiv(units, baseX_, 4);
}

int DialogUnits::Y(int units) const {
  // With a line height of 13, Y(74) = (962+4)/8 = 120.
  return MulDiv(units, baseY_, 8);
}

QRect DialogUnits::Control(int x, int y, int w, int h) const {
  return QRect(X(x), Y(y), X(w), Y(h));
}

QRect DialogUnits::Corners(int left, int top, int right, int bottom) const {
  // The two-point QRect constructor includes its far corner, hence the -1. With bases 6 and 13,
  // Corners(0,0,4,8) runs from (0,0) to (5,12), which is 6 by 13 pixels.
  return QRect(QPoint(X(left), Y(top)), QPoint(X(right) - 1, Y(bottom) - 1));
}

}  // namespace krovane
