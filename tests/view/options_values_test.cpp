// The Options dialog's values: the edge-angle text (the dialog's and the
// command line's), the colour bars' steps and the swatch.
#include "view/options_values.h"

#include <gtest/gtest.h>

#include <optional>

namespace krovane {
namespace {

// A zero must start with the digit 0. That rejects "-0", ".0", "+0" and "1e-400", which underflows
// to zero. Blanks and tabs around the number are allowed, and trailing text, hex, nan and inf are
// refused.
TEST(OptionsValues, DialogNumberGrammar) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"89", 89.0},
      {" \t89.5 \t", 89.5},
      {"0", 0.0},
      {"0.0", 0.0},
      {"00", 0.0},
      {"1e2", 100.0},
      {"2.5E-1", 0.25},
      {"5.", 5.0},
      {".5", 0.5},
      {"-5", -5.0},
      {"+5", 5.0},
      {"181", 181.0},
      {"-0", std::nullopt},  // a zero must start with the digit 0
      {".0", std::nullopt},
      {"+0", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1 2", std::nullopt},
      {"1e", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"0x10", std::nullopt},
      {"1,5", std::nullopt},
      {"1e-400", std::nullopt},  // reads as zero without starting with 0
  };
  // The text is printed in quotes so that empty and blank cases can be told apart in a failure.
  for (const Case& c : cases) EXPECT_EQ(ParseDialogNumber(c.text), c.value) << '"' << c.text << '"';
  // The expected texts follow printf's %g style: six significant digits with no trailing zeros,
  // and exponent form once the number needs it, as with 1234567 → "1.23457e+06".
  EXPECT_EQ(FormatDialogNumber(89.0f), "89");
  EXPECT_EQ(FormatDialogNumber(89.5f), "89.5");
  EXPECT_EQ(FormatDialogNumber(0.1f), "0.1");
  EXPECT_EQ(FormatDialogNumber(1234567.0f), "1.23457e+06");
}

// The one grammar of an edge angle: the dialog's numbers, 0 to 180 as the
// float that is stored.
TEST(OptionsValues, EdgeAngle) {
  struct Case {
    const char* text;
    std::optional<float> angle;
    EdgeAngleProblem problem;
  };
  // The range 0 to 180 is checked on the stored float. "180.000001" rounds to 180.0f and passes,
  // while "180.5" does not. "1e300" is a number beyond a float, so it is out of range rather than
  // not a number.
  const Case cases[] = {
      {"89", 89.0f, EdgeAngleProblem::kNone},
      {" 0 ", 0.0f, EdgeAngleProblem::kNone},
      {"180", 180.0f, EdgeAngleProblem::kNone},
      {"180.000001", 180.0f, EdgeAngleProblem::kNone},  // the float is 180
      {"180.5", std::nullopt, EdgeAngleProblem::kOutOfRange},
      {"181", std::nullopt, EdgeAngleProblem::kOutOfRange},
      {"-1", std::nullopt, EdgeAngleProblem::kOutOfRange},
      {"1e300", std::nullopt, EdgeAngleProblem::kOutOfRange},  // beyond a float
      {"-1e300", std::nullopt, EdgeAngleProblem::kOutOfRange},
      {"-0", std::nullopt, EdgeAngleProblem::kNotANumber},
      {"45deg", std::nullopt, EdgeAngleProblem::kNotANumber},
      {"nan", std::nullopt, EdgeAngleProblem::kNotANumber},
      {"", std::nullopt, EdgeAngleProblem::kNotANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Pre-set to a failure, so that the kNone cases show that ParseEdgeAngle writes the problem on
    // success too.
    EdgeAngleProblem problem = EdgeAngleProblem::kNotANumber;
    EXPECT_EQ(ParseEdgeAngle(c.text, &problem), c.angle);
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(OptionsValues, ScrollSteps) {
  struct Case {
    int start;
    ScrollStep step;
    int thumb, expected;
  };
  // The position runs from 0 to 100. A line or a page moves by 1, the ends jump to 0 or 100, thumb
  // positions are clamped (150 → 100, -3 → 0) and kEndScroll keeps the start.
  const Case cases[] = {
      {50, ScrollStep::kLineLeft, 0, 49},      {50, ScrollStep::kLineRight, 0, 51},
      {50, ScrollStep::kPageLeft, 0, 49},      {50, ScrollStep::kPageRight, 0, 51},
      {50, ScrollStep::kThumbPosition, 7, 7},  {50, ScrollStep::kThumbTrack, 93, 93},
      {50, ScrollStep::kLeft, 0, 0},           {50, ScrollStep::kRight, 0, 100},
      {50, ScrollStep::kEndScroll, 9, 50},     {0, ScrollStep::kLineLeft, 0, 0},
      {100, ScrollStep::kPageRight, 0, 100},   {50, ScrollStep::kThumbTrack, 150, 100},
      {50, ScrollStep::kThumbPosition, -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    EXPECT_EQ(ScrollBarPosition(c.start, c.step, c.thumb), c.expected);
  }
}

TEST(OptionsValues, SwatchComponent) {
  // The products are truncated: 50 × 2.55 gives 127 and 1 × 2.55 gives 2.
  EXPECT_EQ(SwatchComponent(100), 254);  // 100 x 2.55 is just below 255
  EXPECT_EQ(SwatchComponent(50), 127);
  EXPECT_EQ(SwatchComponent(1), 2);
  EXPECT_EQ(SwatchComponent(0), 0);
}

}  // namespace
}  // namespace krovane
