/*
 * Compares number-to-text conversions with exact strings: scientific, fixed-point, integer and
 * hexadecimal. Tables of cases feed the first two through parameterised tests, while the others
 * are checked directly. The cases concentrate on ties, carries, signs and padding, where a change
 * of rounding method would show first.
 */
#include "format/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace format {
namespace {

// The width also fixes the precision: sign, first digit, point, E, exponent sign and four exponent
// digits take 9 places, so width 17 leaves 8 decimals and width 12 leaves 3.
struct ScientificCase {
  double value;
  int width;
  const char* expected;
};

class ScientificForm : public ::testing::TestWithParam<ScientificCase> {};

TEST_P(ScientificForm, FormatsExactly) {
  const auto& c = GetParam();
  EXPECT_EQ(FormatScientific(c.value, c.width), c.expected) << "value " << c.value;
  // Checked separately so that an expected string typed with the wrong length also fails.
  EXPECT_EQ(static_cast<int>(FormatScientific(c.value, c.width).size()), c.width);
}

// Negative zero prints like zero, with a blank in the sign place. For 9.99995 at 3 decimals,
// rounding gives 10.000, which is renormalised to 1.000 with the exponent raised to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScientificForm,
    ::testing::Values(
        ScientificCase{0.0, 17, " 0.00000000E+0000"}, ScientificCase{-0.0, 17, " 0.00000000E+0000"},
        ScientificCase{1.0, 17, " 1.00000000E+0000"}, ScientificCase{-1234.5678, 17, "-1.23456780E+0003"},
        ScientificCase{0.1, 17, " 1.00000000E-0001"},
        // An exact tie at the last digit rounds up, not to even.
        ScientificCase{1000000005.0, 17, " 1.00000001E+0009"}, ScientificCase{1.0625, 12, " 1.063E+0000"},
        ScientificCase{-1.0625, 12, "-1.063E+0000"},
        // Just below a tie stays down.
        ScientificCase{1000000004.9999999, 17, " 1.00000000E+0009"},
        // Rounding carries into the exponent.
        ScientificCase{9.99995, 12, " 1.000E+0001"}, ScientificCase{999999999.5, 17, " 1.00000000E+0009"},
        ScientificCase{3.14159265358979323846, 23, " 3.14159265358979E+0000"},
        ScientificCase{1.7976931348623157e308, 17, " 1.79769313E+0308"},
        ScientificCase{4.9406564584124654e-324, 17, " 4.94065646E-0324"},
        ScientificCase{2.5e-10, 12, " 2.500E-0010"}));

// The markers are right-aligned to the same widths as numbers, so columns still line up.
TEST(ScientificForm, NonFiniteValuesShowAMarker) {
  EXPECT_EQ(Sci17(std::numeric_limits<double>::infinity()), "        +Infinity");
  EXPECT_EQ(Sci12(-std::numeric_limits<double>::infinity()), "   -Infinity");
  EXPECT_EQ(Sci17(std::nan("")), "              NaN");
}

// Here the width is only a minimum: 123456.0 keeps all its characters in a width of 3, and width 0
// means no padding.
struct FixedCase {
  double value;
  int width;
  int decimals;
  const char* expected;
};

class FixedForm : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedForm, FormatsExactly) {
  const auto& c = GetParam();
  EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.expected) << "value " << c.value;
}

// A negative value that rounds to zero loses its sign, as -0.001 does. Ties are judged on the
// stored binary value, so 0.125 goes up but 0.15 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedForm,
    ::testing::Values(FixedCase{1.0, 0, 4, "1.0000"}, FixedCase{0.5, 0, 4, "0.5000"}, FixedCase{12.25, 0, 4, "12.2500"},
                      FixedCase{2.51, 4, 2, "2.51"}, FixedCase{-3.14159, 8, 2, "   -3.14"},
                      FixedCase{0.125, 0, 2, "0.13"},   // exact tie: up
                      FixedCase{0.15, 0, 1, "0.1"},     // 0.1499999... in binary
                      FixedCase{2.675, 0, 2, "2.67"},   // 2.67499999... in binary
                      FixedCase{9.9999, 0, 2, "10.00"}, FixedCase{-0.001, 0, 2, "0.00"},
                      FixedCase{123456.0, 3, 1, "123456.0"}, FixedCase{7.5, 5, 0, "    8"},
                      FixedCase{1e20, 0, 4, "100000000000000000000.0000"}));

TEST(IntegerForm, RightAlignsAndKeepsLongNumbers) {
  EXPECT_EQ(FormatInteger(7, 4), "   7");
  EXPECT_EQ(FormatInteger(-12, 4), " -12");
  EXPECT_EQ(FormatInteger(123456, 4), "123456");
  EXPECT_EQ(FormatInteger(512), "512");
}

TEST(HexForm, KeepsLeadingZerosInUpperCase) {
  EXPECT_EQ(HexWord(10), "000A");
  EXPECT_EQ(HexWord(0xBEEF), "BEEF");
  EXPECT_EQ(HexByte(0x0F), "0F");
}

}  // namespace
}  // namespace format
