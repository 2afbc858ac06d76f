#include "format/number_parsing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace format {
namespace {

struct RealCase {
  const char* text;
  char decimalSign;
  bool valid;
  double value;
};

TEST(ParseReal, FollowsTheDecimalGrammar) {
  const RealCase cases[] = {
      {"1", '.', true, 1},           {"+1", '.', true, 1},         {"-1.5", '.', true, -1.5},
      {".5", '.', true, 0.5},        {"5.", '.', true, 5},         {"1e3", '.', true, 1000},
      {"1E-3", '.', true, 1e-3},     {"-.25E+2", '.', true, -25},  {"0.1", '.', true, 0.1},
      {"e3", '.', false, 0},         {"1e", '.', false, 0},        {"--1", '.', false, 0},
      {"1.2.3", '.', false, 0},      {"", '.', false, 0},          {".", '.', false, 0},
      {"1+", '.', false, 0},         {" 1", '.', false, 0},        {"1 ", '.', false, 0},
      {"inf", '.', false, 0},        {"nan", '.', false, 0},       {"0x10", '.', false, 0},
      {"1,5", '.', false, 0},        {"1e+", '.', false, 0},       {"+", '.', false, 0},
      // Too large for a double: no number; too small: zero.
      {"1e999", '.', false, 0},      {"-1e309", '.', false, 0},    {"99999e99999999999999", '.', false, 0},
      {"1e-400", '.', true, 0},      {"-0.0001e-399", '.', true, 0},
      {"4.9406564584124654e-324", '.', true, 4.9406564584124654e-324},
      {"1.7976931348623157e308", '.', true, 1.7976931348623157e308},
      // A European decimal comma, when the file says so; the point is then no decimal sign.
      {"0,5", ',', true, 0.5},       {"-2,75E1", ',', true, -27.5}, {",5", ',', true, 0.5},
      {"1.5", ',', false, 0},        {"1,5,", ',', false, 0}};
  for (const auto& c : cases) {
    const auto parsed = ParseReal(c.text, c.decimalSign);
    EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
    if (parsed && c.valid) {
      EXPECT_EQ(*parsed, c.value) << c.text;
    }
  }
}

TEST(ParseReal, DigitsReadExactlyAsTheNearestDouble) {
  EXPECT_EQ(ParseReal("0.30000000000000004"), 0.30000000000000004);
  EXPECT_EQ(ParseReal("2.2250738585072014e-308"), std::numeric_limits<double>::min());
  EXPECT_EQ(ParseReal("9007199254740993"), 9007199254740992.0);  // a tie: to even
  EXPECT_TRUE(std::signbit(*ParseReal("-1e-999")));
}

TEST(ParseWholeNumber, TakesSignedDigitsWithinTheRange) {
  EXPECT_EQ(ParseWholeNumber("-32767", -32767, 32767), -32767);
  EXPECT_EQ(ParseWholeNumber("+0032767", -32767, 32767), 32767);
  EXPECT_FALSE(ParseWholeNumber("-32768", -32767, 32767));
  EXPECT_FALSE(ParseWholeNumber("99999999999999999999", INT64_MIN, INT64_MAX));
  EXPECT_EQ(ParseWholeNumber("-9223372036854775808", INT64_MIN, INT64_MAX), INT64_MIN);
  for (const char* text : {"", "-", "+", "1e3", "1.0", " 1", "1 ", "--1", "+-1", "0x1F"})
    EXPECT_FALSE(ParseWholeNumber(text, INT64_MIN, INT64_MAX)) << text;
}

}  // namespace
}  // namespace format
