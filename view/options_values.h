// The Options dialog's values without the dialog: the edge angle as text,
// the colour bars' scroll steps and the swatch colour.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace krovane {

inline constexpr char kEnterNumberMessage[] = "Please enter a number.";
inline constexpr char kEnterRangeMessage[] = "Please enter a number between %1 and %2.";

// The limits of the edge angle, in degrees, both allowed.
inline constexpr float kMinEdgeAngle = 0.0f;
inline constexpr float kMaxEdgeAngle = 180.0f;

// The dialog's number grammar: a decimal number ([+-]digits[.digits]
// [e[+-]digits], or with the digits after the point only), blanks and tabs
// before and after it, nothing else; a value that reads as zero must start
// with the digit 0. No other forms (no "inf", "nan" or hexadecimal), and the
// decimal point is '.' whatever the locale. Empty when the text is not such
// a number. Safe on any text.
std::optional<double> ParseDialogNumber(std::string_view text);
// The edit box's text for a value: "%.6g" in the C locale (89 gives "89").
std::string FormatDialogNumber(float value);

// Why an edge-angle text was refused.
enum class EdgeAngleProblem { kNone, kNotANumber, kOutOfRange };

// An edge angle as the user types it, in the Options dialog and after
// --edge-angle alike: ParseDialogNumber's grammar, stored as a float, and
// kMinEdgeAngle to kMaxEdgeAngle. Returns the angle, or nothing with the
// problem in *problem (when given). Safe on any text.
std::optional<float> ParseEdgeAngle(std::string_view text, EdgeAngleProblem* problem = nullptr);

// The steps of a colour bar. A page is one step, like a line.
enum class ScrollStep {
  kLineLeft,
  kLineRight,
  kPageLeft,
  kPageRight,
  kThumbPosition,  // the thumb was let go at a position
  kThumbTrack,     // the thumb is being dragged
  kLeft,           // to the left end
  kRight,          // to the right end
  kEndScroll,      // the end of a scroll: no change
};

// The colour bars' range, in percent.
inline constexpr int kColourBarMax = 100;

// The bar position after a step from `position` (the thumb steps take
// `thumb`), clamped to 0..kColourBarMax.
int ScrollBarPosition(int position, ScrollStep step, int thumb);

// A colour component of the swatch: value x 2.55 in double precision,
// truncated, low 8 bits (100 gives 254, 50 gives 127).
int SwatchComponent(int value);

}  // namespace krovane
