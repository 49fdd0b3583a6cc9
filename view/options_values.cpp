// The Options dialog's values without the dialog.
#include "view/options_values.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace krovane {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The C locale, so that the decimal point is '.' whatever the user's locale.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::optional<double> ParseDialogNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  const std::size_t start = i;
  // [+-] digits [. digits] or [+-] . digits, then an optional exponent.
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;  // no number at all
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < n && IsDigit(text[j])) {
      while (j < n && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  const std::string number(text.substr(start, i - start));
  const double value = strtod_l(number.c_str(), nullptr, CLocale());
  // A zero must be written starting with the digit 0 ("-0" and ".0" are not
  // taken), as the framework's own check of the text does.
  if (value == 0.0 && text[start] != '0') return std::nullopt;
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return std::nullopt;
  return value;
}

std::string FormatDialogNumber(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::optional<float> ParseEdgeAngle(std::string_view text, EdgeAngleProblem* problem) {
  const auto refuse = [problem](EdgeAngleProblem why) -> std::optional<float> {
    if (problem != nullptr) *problem = why;
    return std::nullopt;
  };
  const std::optional<double> number = ParseDialogNumber(text);
  if (!number) return refuse(EdgeAngleProblem::kNotANumber);
  // The range is checked on the float that is stored, so a text just above
  // 180 that rounds to 180 is taken; a number beyond the float range is
  // refused before it is converted.
  if (std::fabs(*number) > static_cast<double>(std::numeric_limits<float>::max()))
    return refuse(EdgeAngleProblem::kOutOfRange);
  const auto angle = static_cast<float>(*number);
  if (!(angle >= kMinEdgeAngle && angle <= kMaxEdgeAngle))
    return refuse(EdgeAngleProblem::kOutOfRange);
  if (problem != nullptr) *problem = EdgeAngleProblem::kNone;
  return angle;
}

int ScrollBarPosition(int position, ScrollStep step, int thumb) {
  switch (step) {
    case ScrollStep::kLineLeft:
    case ScrollStep::kPageLeft:
      position -= 1;
      break;
    case ScrollStep::kLineRight:
    case ScrollStep::kPageRight:
      position += 1;
      break;
    case ScrollStep::kThumbPosition:
    case ScrollStep::kThumbTrack:
      position = thumb;
      break;
    case ScrollStep::kLeft:
      position = 0;
      break;
    case ScrollStep::kRight:
      position = kColourBarMax;
      break;
    case ScrollStep::kEndScroll:
      break;
  }
  return std::clamp(position, 0, kColourBarMax);
}

int SwatchComponent(int value) {
  return static_cast<int>(value * 2.55) & 0xFF;
}

}  // namespace krovane
