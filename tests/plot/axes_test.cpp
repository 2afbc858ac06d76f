#include "plot/axis_setup.h"
#include "plot/axes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "plot/plot_test_canvas.h"

namespace plot {
namespace {

struct FormatCase {
  double value, low, high, step;
  AxisKind kind;
  const char* expected;
};

TEST(FormatAxisNumber, CompactLabelsWithSuffixes) {
  const FormatCase cases[] = {
      {0, 0, 100, 20, AxisKind::Linear, "0.0"},
      {20, 0, 100, 20, AxisKind::Linear, "20.0"},
      {100, 0, 100, 20, AxisKind::Linear, "100.0"},
      {0, 0, 5000, 1000, AxisKind::Linear, "0.0k"},
      {3000, 0, 5000, 1000, AxisKind::Linear, "3.0k"},
      {5000, 0, 5000, 1000, AxisKind::Linear, "5.0k"},
      {0, 0, 0.05, 0.01, AxisKind::Linear, "0.000"},
      {0.01, 0, 0.05, 0.01, AxisKind::Linear, "0.010"},
      {0.5, 0, 5, 0.5, AxisKind::Linear, "0.5"},
      {1, 0, 5, 0.5, AxisKind::Linear, "1.0"},
      {-0.5, -1, 1, 0.5, AxisKind::Linear, "-0.5"},
      {120, 100, 200, 20, AxisKind::Linear, "120.0"},
      {2e6, 0, 5e6, 1e6, AxisKind::Linear, "2.0m"},
      {-1.5e9, -4e9, 0, 5e8, AxisKind::Linear, "-1.50b"},
      {2e-6, 0, 1e-5, 2e-6, AxisKind::Linear, " 2.0E-0006"},
      {-4e-6, -1e-5, 0, 2e-6, AxisKind::Linear, "-4.0E-0006"},
      {2e12, 0, 5e12, 1e12, AxisKind::Linear, "2000000000000.00000000000"},
      {0.1, 0.1, 100, 0, AxisKind::Log, "0.1"},
      {1, 0.1, 100, 0, AxisKind::Log, "1.0"},
      {10, 0.1, 100, 0, AxisKind::Log, "10.0"},
      {100, 0.1, 100, 0, AxisKind::Log, "100.0"},
      {1000, 1, 1000, 0, AxisKind::Log, "1.0k"},
      {0.01, 0.01, 1, 0, AxisKind::Log, "0.01"},
      {1e7, 1, 1e7, 0, AxisKind::Log, "10.0m"},
      // Halves round up, as every fixed and scientific number on the screen does.
      {6.25, -20, 30, 6.25, AxisKind::Linear, "6.3"},
      {-6.25, -20, 30, 6.25, AxisKind::Linear, "-6.3"},
      {-18.75, -20, 30, 6.25, AxisKind::Linear, "-18.8"},
      {0.125, 0, 1, 0.025, AxisKind::Linear, "0.13"},
      {2.25e15, 0, 5e15, 1, AxisKind::Linear, " 2.3E+0015"},
      // Written in full up to sixteen digits before the point; beyond, a double has no more
      // digits to show, and the label takes the scientific form.
      {1e16, 1, 1e16, 0, AxisKind::Log, "10000000000000000.0000000000000000"},
      {1e17, 1, 1e17, 0, AxisKind::Log, " 1.0E+0017"},
      {1e23, 1, 1e23, 0, AxisKind::Log, " 1.0E+0023"},
      {1e308, 1, 1e308, 0, AxisKind::Log, " 1.0E+0308"},
      {-6e299, -1e300, 1e300, 2e299, AxisKind::Linear, "-6.0E+0299"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatAxisNumber(c.value, c.low, c.high, c.step, c.kind), c.expected)
        << c.value << " on " << c.low << ".." << c.high << " step " << c.step;
  }
}

std::vector<double> Range(double from, double to, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + (to - from) * i / (n - 1));
  return v;
}

TEST(AutoScaleAxes, DataUpTo87GetAnAxisTo100WithTicksEvery2AndLabelsEvery20) {
  TestCanvas t;
  const std::vector<double> xs = Range(1, 20, 20);
  const std::vector<double> ys = Range(0, 87, 20);
  AutoScaleAxes(t.canvas, xs, ys, 20, kTestInk);
  EXPECT_DOUBLE_EQ(t.window.y.min, 0);
  EXPECT_DOUBLE_EQ(t.window.y.max, 100);
  EXPECT_DOUBLE_EQ(t.window.y.tickStep, 2);
  EXPECT_EQ(t.window.y.tickCount, 50);
  EXPECT_DOUBLE_EQ(t.window.y.labelStep, 20);
  EXPECT_DOUBLE_EQ(t.window.x.min, 0);
  EXPECT_DOUBLE_EQ(t.window.x.max, 25);  // 1..20: limits 0..25, ticks every 0.5
  EXPECT_DOUBLE_EQ(t.window.x.cross, 0);
  EXPECT_DOUBLE_EQ(t.window.y.cross, 0);
}

TEST(AutoScaleAxes, AllXAtOrBelowZeroPutTheYAxisOnTheRightWithItsLabelsOutside) {
  TestCanvas t;
  const std::vector<double> xs = Range(-20, -2, 10);
  const std::vector<double> ys = Range(3, 40, 10);
  AutoScaleAxes(t.canvas, xs, ys, 10, kTestInk);
  EXPECT_DOUBLE_EQ(t.window.x.cross, t.window.x.max);
  // The Y axis stands on the plot area's right edge; its ticks and labels lie to the right of
  // it, and nothing of it to the left inside the plot area.
  EXPECT_GT(t.CountColour(15, 609, 60, 639, 415), 50);
  EXPECT_EQ(t.CountColour(15, 560, 60, 604, 415), 0);
}

TEST(AutoScaleAxes, InteriorCrossingIsNotLabelled) {
  TestCanvas t;
  const std::vector<double> xs = Range(-3, 7, 11);
  const std::vector<double> ys = Range(-1, 1, 11);
  AutoScaleAxes(t.canvas, xs, ys, 11, kTestInk);
  ASSERT_DOUBLE_EQ(t.window.x.cross, 0);
  ASSERT_DOUBLE_EQ(t.window.y.cross, 0);
  // No "0.0" under the crossing (the Y axis's ticks point left, the X axis's short ones
  // reach 6 rows down).
  draw::UseWorldWindow(t.state, FullWindowLimits(t.window));
  const int column = draw::ToPixel(draw::Map(t.state.x, 0));
  const int row = 479 - draw::ToPixel(draw::Map(t.state.y, 0));
  EXPECT_EQ(t.CountColour(15, column + 1, row + 8, column + 20, row + 22), 0);
}

TEST(AutoScaleAxes, ALogAxisWithoutPositiveValuesIsDrawnLinear) {
  TestCanvas t;
  SetAxisTypes(t.window, 1, 1);
  const std::vector<double> xs = {-5, -3, 0};
  const std::vector<double> ys = {2, 20, 200};
  AutoScaleAxes(t.canvas, xs, ys, 3, kTestInk);
  EXPECT_FALSE(t.window.x.IsLog());
  EXPECT_TRUE(t.window.y.IsLog());
  EXPECT_DOUBLE_EQ(t.window.y.min, 0.1);
  EXPECT_DOUBLE_EQ(t.window.y.max, 1000);
}

TEST(AutoScaleAxes, ALogAxisIsScaledOnTheValuesItCanShow) {
  TestCanvas t;
  SetAxisTypes(t.window, 1, 0);
  const std::vector<double> xs = {-300, 0, 20, 5000};
  const std::vector<double> ys = {1, 2, 3, 4};
  AutoScaleAxes(t.canvas, xs, ys, 4, kTestInk);
  EXPECT_DOUBLE_EQ(t.window.x.min, 10);
  EXPECT_DOUBLE_EQ(t.window.x.max, 10000);
  EXPECT_EQ(t.window.x.tickCount, 3);
  EXPECT_DOUBLE_EQ(t.window.x.cross, 10);
}

// Equal values are rounded by the same rule as any range (which gives them room above, or
// below when negative), a single point like several; only all-zero data are widened, to
// -1..1 before the rounding.
TEST(AutoScaleAxis, EqualValuesTakeTheRoundingRuleAndOnlyAllZeroIsWidened) {
  struct Case {
    std::vector<double> values;
    AxisSpan span;
    double step;
  };
  const Case cases[] = {
      {{5, 5, 5}, {5, 5.5}, 0.01},        {{5}, {5, 5.5}, 0.01},          {{4}, {4, 4.5}, 0.01},
      {{10, 10}, {10, 15}, 0.1},          {{-5, -5}, {-5.5, -5}, 0.01},   {{-0.003}, {-0.005, 0}, 1e-4},
      {{1e6, 1e6}, {1e6, 1.5e6}, 1e4},    {{0.25, 0.25}, {0, 0.5}, 0.01},
      {{0, 0, 0}, {-1.5, 1.5}, 0.05},     {{0}, {-1.5, 1.5}, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.values.front() << " x" << c.values.size());
    const AutoAxis a = AutoScaleAxis(c.values, static_cast<int>(c.values.size()), AxisKind::Linear);
    EXPECT_NEAR(a.span.low, c.span.low, 1e-12 * std::fabs(c.span.low) + 1e-15);
    EXPECT_NEAR(a.span.high, c.span.high, 1e-12 * std::fabs(c.span.high) + 1e-15);
    EXPECT_NEAR(a.step, c.step, 1e-12 * c.step);
  }
  // A logarithmic axis takes whole decades; equal values keep their room there.
  const AutoAxis log = AutoScaleAxis(std::vector<double>{10, 10}, 2, AxisKind::Log);
  EXPECT_LT(log.span.low, 10);
  EXPECT_GT(log.span.high, 10);
}

// Data that leave the scale degenerate or extreme: every one finishes quickly with limits
// that a mapping can use, and the tick and label loops stay bounded.
TEST(AutoScaleAxes, DegenerateAndExtremeDataFinishWithUsableLimits) {
  const double big = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    std::vector<double> xs, ys;
    int xType, yType;
  };
  const std::vector<Case> cases = {
      {"one point at 0", {0}, {0}, 0, 0},
      {"all X equal", {5, 5, 5}, {1, 2, 3}, 0, 0},
      {"all F(X) equal and negative", {1, 2, 3}, {-7, -7, -7}, 0, 0},
      {"all zero on log axes", {0, 0}, {0, 0}, 1, 1},
      {"one positive point on log axes", {20}, {20}, 1, 1},
      {"tiny span", {1e9, 1e9 + 1e-6}, {1, 2}, 0, 0},
      {"huge span", {-1e300, 1e300}, {1e-300, 1e300}, 0, 1},
      {"denormal", {5e-324, 1e-323}, {0, 5e-324}, 0, 0},
      {"largest doubles", {-big, big}, {big, big}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestCanvas t;
    SetAxisTypes(t.window, c.xType, c.yType);
    const auto start = std::chrono::steady_clock::now();
    AutoScaleAxes(t.canvas, c.xs, c.ys, static_cast<int>(c.xs.size()), kTestInk);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(std::isnan(t.window.x.min) || std::isnan(t.window.x.max));
    EXPECT_FALSE(std::isnan(t.window.y.min) || std::isnan(t.window.y.max));
    EXPECT_LT(t.window.x.min, t.window.x.max);
    EXPECT_LT(t.window.y.min, t.window.y.max);
    EXPECT_LE(t.window.x.tickCount, 640);
    EXPECT_LE(t.window.y.tickCount, 640);
  }
}

TEST(DrawAxis, AStepFinerThanAPixelIsCoarsenedAndAZeroStepDrawsNoTicks) {
  TestCanvas t;
  SetPlotScale(t.window, {1e9, 1e9 + 1}, {0, 1});
  SetAxisCrossing(t.window, 1e9, 0);
  DrawAxis(t.canvas, Orientation::Horizontal, 1e-8, kLowSide, kTestInk);  // below the spacing of doubles near 1E9
  EXPECT_GT(t.window.x.tickStep, 1e-8);
  EXPECT_LE(t.window.x.tickCount, 511);
  DrawAxis(t.canvas, Orientation::Vertical, 0, kLowSide, kTestInk);
  EXPECT_EQ(t.window.y.tickCount, 0);
  LabelAxis(t.canvas, Orientation::Vertical, 10, kLowSide, kTestInk);
  LabelAxis(t.canvas, Orientation::Horizontal, 10, kLowSide, kTestInk);
}

TEST(DrawAxis, ALogarithmicAxisHasTenTicksPerDecadeAndOneLabelPerDecade) {
  TestCanvas t;
  SetAxisTypes(t.window, 1, 0);
  SetPlotScale(t.window, {1, 100}, {0, 10});  // 0.1 .. 100
  SetAxisCrossing(t.window, t.window.x.min, 0);
  DrawAxis(t.canvas, Orientation::Horizontal, 0, kLowSide, kTestInk);
  EXPECT_EQ(t.window.x.tickCount, 3);
  EXPECT_DOUBLE_EQ(t.window.x.tickStep, (100 - 0.1) / 3);
  LabelAxis(t.canvas, Orientation::Horizontal, 10, kLowSide, kTestInk);
  EXPECT_DOUBLE_EQ(t.window.x.labelStep, t.window.x.tickStep);
  // Ticks below the axis row: a long one at each of the four decade boundaries.
  int longTicks = 0;
  for (int x = 90; x <= 612; ++x) longTicks += t.framebuffer.Pixel(x, 422 + 10) == 15 ? 1 : 0;
  EXPECT_EQ(longTicks, 4);
}

TEST(DrawAxis, DecadesTooNarrowForTenTicksGetOnlyTheirBoundaries) {
  TestCanvas t;
  SetAxisTypes(t.window, 1, 0);
  SetPlotScale(t.window, {1e-10, 1e150}, {0, 10});  // 160 decades on 511 columns
  SetAxisCrossing(t.window, t.window.x.min, 0);
  DrawAxis(t.canvas, Orientation::Horizontal, 0, kLowSide, kTestInk);
  EXPECT_EQ(t.window.x.tickCount, 160);
  // Short ticks reach 5 rows below the axis, long ones 11: the rows show the same ticks.
  EXPECT_EQ(t.CountColour(15, 90, 425, 612, 425), t.CountColour(15, 90, 430, 612, 430));
  EXPECT_GT(t.CountColour(15, 90, 430, 612, 430), 100);
}

TEST(AutoScaleAxis, GivenEndsAreTheLimitsAndTheStepFitsTheirWidth) {
  std::vector<double> years, values;
  for (int i = 0; i <= 30; ++i) {
    years.push_back(1995 + i);
    values.push_back(i);
  }
  const int n = static_cast<int>(years.size());
  const AutoAxis automatic = AutoScaleAxis(years, n, AxisKind::Linear);
  struct Case {
    AxisRange range;
    AxisSpan expected;
    double step;
  };
  const Case cases[] = {
      {{2000.0, 2030.0}, {2000, 2030}, 0.5},  // labelled every 10 ticks: 2000, 2005, ..., 2030
      {{2000.0, std::nullopt}, {2000, automatic.span.high}, NiceAxisRange(0, automatic.span.high - 2000).step},
      {{std::nullopt, 2010.0}, {automatic.span.low, 2010}, NiceAxisRange(0, 2010 - automatic.span.low).step},
      // An end beyond all the data: the automatic width from it.
      {{3000.0, std::nullopt}, {3000, 3000 + automatic.span.high - automatic.span.low}, automatic.step},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.low);
    const AutoAxis a = AutoScaleAxis(years, n, AxisKind::Linear, c.range);
    EXPECT_EQ(a.span, c.expected);
    EXPECT_DOUBLE_EQ(a.step, c.step);
  }
  // Both axes: the range of one leaves the other automatic.
  PlotWindow window;
  const AutoScale both = AutoScaleLimits(years, values, n, window, AxisRanges{{2000.0, 2030.0}, {}});
  EXPECT_EQ(both.x.span, (AxisSpan{2000, 2030}));
  EXPECT_EQ(both.y, AutoScaleAxis(values, n, AxisKind::Linear));
  // On a logarithmic axis a given end above zero is an extreme the decades are rounded around;
  // one at or below zero has no logarithm and is left to the data.
  EXPECT_EQ(AutoScaleAxis(values, n, AxisKind::Log, {1.0, 1000.0}).span, (AxisSpan{1, 1000}));
  EXPECT_EQ(AutoScaleAxis(values, n, AxisKind::Log, {-5.0, std::nullopt}).span.low, 1);
}

}  // namespace
}  // namespace plot
